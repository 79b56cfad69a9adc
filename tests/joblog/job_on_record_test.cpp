// A job is on record before its first byte goes and completed under the
// same number; a job left on its way by a process that ended reads as
// interrupted; a lock nobody lets go of costs a bounded wait; and a large
// log is appended to without being read, and rotated with its numbering
// kept. Real files and real processes in a scratch folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <thread>

#include "joblog/job_log.h"
#include "log_answers.h"
#include "scratch_folder.h"

namespace karvel::joblog {
namespace on_record {

namespace fs = std::filesystem;

// A merged job with serials, as the window or `send --data` starts one.
JobRecord merged_job() {
  JobRecord record;
  record.printer = "127.0.0.1:9100";
  record.bytes = 1623;
  record.tickets = 3;
  record.serials = {{0, "500", "510"}};
  record.records = RecordRange{3, 3};
  return record;
}

JobRecord ended(bool complete, std::string reason = {}) {
  JobRecord end = merged_job();
  end.complete = complete;
  end.reason = std::move(reason);
  return end;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

// A child process that runs `step` and then waits to be killed; killed
// and reaped when the test is done with it.
class Child {
 public:
  explicit Child(const std::function<void()>& step) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      step();
      [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);  // the step is done
    ::close(ready[0]);
  }
  ~Child() { end(); }
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST(JobOnRecord, AJobIsOnItsWayBeforeItsFirstByteAndEndsUnderItsNumber) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  appended(log.append(ended(true), "earlier"));

  Result<OpenJob> started = log.start(merged_job());
  ASSERT_TRUE(started.ok()) << started.error().message;
  OpenJob& job = *started;
  EXPECT_EQ(job.id(), 2);
  EXPECT_TRUE(job.open());
  {
    const LogReading reading = reading_of(log);
    ASSERT_EQ(reading.jobs.size(), 2u);
    const JobRecord& on_its_way = reading.jobs[1];
    EXPECT_EQ(on_its_way.id, 2);
    EXPECT_EQ(on_its_way.state, JobState::on_its_way);
    EXPECT_FALSE(on_its_way.complete);
    EXPECT_EQ(on_its_way.printer, "127.0.0.1:9100");
    EXPECT_EQ(on_its_way.bytes, 1623u);
    EXPECT_EQ(on_its_way.tickets, 3);
    EXPECT_EQ(on_its_way.serials, (std::vector<SerialRange>{{0, "500", "510"}}));
    EXPECT_EQ(on_its_way.records, (RecordRange{3, 3}));
    EXPECT_TRUE(reading.left_on_its_way.empty());  // its sender, this process, is alive
  }
  // Another job starts and ends meanwhile: numbers never repeat.
  Result<OpenJob> other = log.start(merged_job());
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other->id(), 3);
  appended(log.finish(*other, ended(false, "connection refused by 127.0.0.1:1"), "other"));

  const JobRecord done = appended(log.finish(job, ended(true), "the job"));
  EXPECT_EQ(done.id, 2);
  EXPECT_EQ(done.time, job.record().time);
  EXPECT_FALSE(job.open());
  const LogReading reading = reading_of(log);
  ASSERT_EQ(reading.jobs.size(), 3u);  // one record per job, in the order started
  EXPECT_EQ(reading.jobs[1], done);
  EXPECT_EQ(reading.jobs[1].state, JobState::ended);
  EXPECT_TRUE(reading.jobs[1].complete);
  EXPECT_EQ(reading.jobs[2].id, 3);
  EXPECT_FALSE(reading.jobs[2].complete);
  EXPECT_EQ(log.kept_bytes(2), "the job");
  EXPECT_FALSE(fs::exists(scratch.path() / "jobs" / "2.sending"));
  EXPECT_EQ(appended(log.append(ended(true), "next")).id, 4);
}

// A job that never went ends "not sent", never left on its way; a job whose
// start could not be written is logged whole when it ends.
TEST(JobOnRecord, AJobNeverSentEndsNotSent) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  Result<OpenJob> started = log.start(merged_job());
  ASSERT_TRUE(started.ok());
  JobRecord end = merged_job();
  end.state = JobState::not_sent;
  end.reason = "not sent";
  appended(log.finish(*started, end, ""));
  LogReading reading = reading_of(log);
  ASSERT_EQ(reading.jobs.size(), 1u);
  EXPECT_EQ(reading.jobs[0].state, JobState::not_sent);
  EXPECT_FALSE(reading.jobs[0].complete);
  EXPECT_TRUE(reading.left_on_its_way.empty());

  OpenJob never_started;
  EXPECT_EQ(appended(log.finish(never_started, ended(true), "x")).id, 2);
}

TEST(JobOnRecord, AJobLeftOnItsWayByAProcessThatEndedReadsInterrupted) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  int started_id = 0;
  {
    // The sender is alive, waiting mid-job: on its way.
    int number[2];
    ASSERT_EQ(::pipe(number), 0);
    Child sender([&] {
      // Held until the process ends, as a sender holds it while the job goes.
      auto* job = new Result<OpenJob>(JobLog(scratch.path()).start(merged_job()));
      const int id = *job ? (*job)->id() : 0;
      [[maybe_unused]] ssize_t n = ::write(number[1], &id, sizeof id);
    });
    ASSERT_EQ(::read(number[0], &started_id, sizeof started_id), static_cast<ssize_t>(sizeof started_id));
    ::close(number[0]);
    ::close(number[1]);
    ASSERT_EQ(started_id, 1);
    const LogReading alive = reading_of(log);
    ASSERT_EQ(alive.jobs.size(), 1u);
    EXPECT_EQ(alive.jobs[0].state, JobState::on_its_way);
    sender.end();  // as kill -9 ends it
  }
  const LogReading reading = reading_of(log);
  ASSERT_EQ(reading.jobs.size(), 1u);
  const JobRecord& left = reading.jobs[0];
  EXPECT_EQ(left.state, JobState::interrupted);
  EXPECT_NE(left.reason.find("may have printed"), std::string::npos) << left.reason;
  EXPECT_EQ(left.serials, (std::vector<SerialRange>{{0, "500", "510"}}));
  EXPECT_EQ(left.records, (RecordRange{3, 3}));
  EXPECT_EQ(reading.left_on_its_way, std::vector<int>{1});
  const std::vector<JobRecord> found = log.left_on_its_way();  // found by the lock file it left
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], left);

  // Settled once (the window says so at its start), it is no longer left.
  ASSERT_TRUE(log.settle(left).ok());
  const LogReading settled = reading_of(log);
  ASSERT_EQ(settled.jobs.size(), 1u);
  EXPECT_EQ(settled.jobs[0].state, JobState::interrupted);
  EXPECT_EQ(settled.jobs[0].reason, left.reason);
  EXPECT_TRUE(settled.left_on_its_way.empty());
  EXPECT_TRUE(log.left_on_its_way().empty());
  // The next job's number follows; the dead sender's lock file is gone.
  EXPECT_EQ(appended(log.append(ended(true), "x")).id, 2);
  EXPECT_FALSE(fs::exists(scratch.path() / "jobs" / "1.sending"));
}

// A process stopped while it holds the log's lock: every change gives up
// after the bounded wait and says why, instead of waiting for good.
TEST(JobOnRecord, ALockHeldByAStoppedProcessCostsABoundedWait) {
  ScratchFolder scratch;
  fs::create_directories(scratch.path());
  Child holder([&] {
    const int fd = ::open((scratch.path() / "jobs.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ::flock(fd, LOCK_EX);
  });
  KeepLimits limits;
  limits.lock_wait = std::chrono::milliseconds(200);
  JobLog log(scratch.path(), limits);
  // Run in a child: a change that waits for good would hang the test.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string expected =
        "job log: cannot lock " + (scratch.path() / "jobs.lock").string() + ": another process has held it for over 200 ms";
    Result<JobRecord> appended_now = log.append(ended(true), "x");
    Result<OpenJob> started = log.start(merged_job());
    const bool ok = !appended_now && appended_now.error().message == expected &&
                    appended_now.error().kind == ErrorKind::write_failed && !started &&
                    started.error().message == expected;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  bool ended_in_time = false;
  for (int i = 0; i < 3000 && !ended_in_time; ++i) {
    ended_in_time = ::waitpid(child, &status, WNOHANG) == child;
    if (!ended_in_time) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended_in_time) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended_in_time) << "the job log waited for the lock without end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not the bounded wait's message";
  holder.end();
  EXPECT_EQ(appended(log.append(ended(true), "x")).id, 1);  // free again, it logs
}

// The log moves to jobs.log.1 once full; numbering goes on, readers find the
// rotated lines, and a job ended after a rotation keeps its one record.
TEST(JobOnRecord, TheLogRotatesAndKeepsItsNumbering) {
  ScratchFolder scratch;
  KeepLimits limits;
  limits.log_bytes = 2000;  // some ten lines
  JobLog log(scratch.path(), limits);
  Result<OpenJob> long_job = log.start(merged_job());
  ASSERT_TRUE(long_job.ok());
  for (int i = 0; i < 12; ++i) appended(log.append(ended(true), "x"));
  ASSERT_TRUE(fs::exists(scratch.path() / "jobs.log.1"));
  appended(log.finish(*long_job, ended(true), "long"));  // its start moved to the rotated file
  LogReading reading = reading_of(log);
  EXPECT_TRUE(reading.notices.empty());
  ASSERT_EQ(reading.jobs.size(), 13u);
  EXPECT_EQ(reading.jobs[0].id, 1);
  EXPECT_EQ(reading.jobs[0].state, JobState::ended);
  EXPECT_TRUE(reading.jobs[0].complete);
  for (std::size_t i = 1; i < reading.jobs.size(); ++i) EXPECT_EQ(reading.jobs[i].id, static_cast<int>(i + 1));

  for (int i = 0; i < 40; ++i) appended(log.append(ended(true), "x"));
  EXPECT_LE(fs::file_size(scratch.path() / "jobs.log"), 2000u + 1000u);
  EXPECT_LE(fs::file_size(scratch.path() / "jobs.log.1"), 2000u + 1000u);
  reading = reading_of(log);
  // Only the latest lines stay, ending at the latest number, with no gap.
  ASSERT_FALSE(reading.jobs.empty());
  EXPECT_EQ(reading.jobs.back().id, 53);
  for (std::size_t i = 1; i < reading.jobs.size(); ++i) EXPECT_EQ(reading.jobs[i].id, reading.jobs[i - 1].id + 1);
  // The counter keeps the numbering even with both log files gone.
  fs::remove(scratch.path() / "jobs.log");
  fs::remove(scratch.path() / "jobs.log.1");
  EXPECT_EQ(appended(log.append(ended(true), "x")).id, 54);
}

// A log past the size a reader takes: an append reads only its end, moves
// it aside and goes on with the next number; readers still read the fresh
// log and say why the old one is not read.
TEST(JobOnRecord, ALogPastTheBoundStillTakesJobs) {
  ScratchFolder scratch;
  const fs::path path = scratch.path() / "jobs.log";
  { std::ofstream create(path); }
  fs::resize_file(path, largest_log_bytes + 1);  // sparse: takes no room
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << R"({"job":7,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete","printer":"p"})"
        << '\n';
  }
  JobLog log(scratch.path());
  EXPECT_EQ(appended(log.append(ended(true), "x")).id, 8);
  Result<OpenJob> started = log.start(merged_job());
  ASSERT_TRUE(started.ok()) << started.error().message;
  EXPECT_EQ(started->id(), 9);
  const LogReading reading = reading_of(log);
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.jobs[0].id, 8);
  EXPECT_EQ(reading.notices, std::vector<std::string>{"job log: " + (scratch.path() / "jobs.log.1").string() +
                                                       " is larger than 256 MiB; not read"});
}

// The next number comes from the counter and the log's end, never from a
// whole read: garbage at the end, a counter lost, or a writer that keeps
// no counter never make a number come twice.
TEST(JobOnRecord, NumbersNeverRepeatWithoutAWholeRead) {
  const std::string line7 =
      R"({"job":7,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete","printer":"p"})";
  const std::string garbage(100 * 1024, 'g');  // more than the end that is read, with no number
  const struct {
    const char* name;
    std::string log;
    std::optional<std::string> counter;
    int next;
  } cases[] = {
      {"an older log without a counter", line7 + "\n" + garbage + "\n", std::nullopt, 8},
      {"a counter ahead of the log", line7 + "\n", "12\n", 13},
      {"a writer that keeps no counter logged since", line7 + "\n", "3\n", 8},
      {"a counter cut short", line7 + "\n" + garbage + "\n", "1", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    { std::ofstream(scratch.path() / "jobs.log", std::ios::binary) << c.log; }
    if (c.counter) std::ofstream(scratch.path() / "jobs.number", std::ios::binary) << *c.counter;
    JobLog log(scratch.path());
    EXPECT_EQ(appended(log.append(ended(true), "x")).id, c.next);
    EXPECT_EQ(file_text(scratch.path() / "jobs.number"), std::to_string(c.next) + "\n");
  }
}

}  // namespace on_record
}  // namespace karvel::joblog
