#include "joblog/job_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace karvel::joblog {
namespace {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "karvel-joblog-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

JobRecord job_to(std::string printer, bool complete = true) {
  JobRecord record;
  record.printer = std::move(printer);
  record.tickets = 1;
  record.complete = complete;
  if (!complete) record.reason = "connection refused by 127.0.0.1:1";
  return record;
}

void append_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

TEST(JobLog, NumbersJobsAndKeepsTheirBytes) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  JobRecord first = log.append(job_to("127.0.0.1:9100"), "<p>");
  JobRecord second = log.append(job_to("127.0.0.1:1", false), std::string("A\0B<p>", 6));
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(second.id, 2);
  EXPECT_FALSE(second.time.empty());

  LogReading reading = log.read();
  EXPECT_TRUE(reading.notices.empty());
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.jobs[0], first);
  EXPECT_EQ(reading.jobs[1], second);
  EXPECT_EQ(log.kept_bytes(1), "<p>");
  EXPECT_EQ(log.kept_bytes(2), std::string("A\0B<p>", 6));
  EXPECT_EQ(log.kept_bytes(3), std::nullopt);
}

// Bytes kept as a job goes out become its kept bytes only once it is logged
// and only if the writer took the whole job; a writer dropped unlogged
// leaves nothing behind in the log's folder.
TEST(JobLog, BytesKeptAsTheyGoOut) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  auto files_in_jobs = [&] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path() / "jobs")) ++count;
    return count;
  };
  {
    KeptBytesWriter dropped(log, 6);
    dropped.write("<p>");
  }
  EXPECT_EQ(files_in_jobs(), 0u);

  KeptBytesWriter whole(log, 6);
  whole.write(std::string_view("A\0B", 3));
  whole.write("<p>");
  EXPECT_EQ(log.append(job_to("127.0.0.1:9100"), whole).id, 1);
  EXPECT_EQ(log.kept_bytes(1), std::string("A\0B<p>", 6));

  KeptBytesWriter short_of_the_job(log, 6);
  short_of_the_job.write("<p>");
  EXPECT_EQ(log.append(job_to("127.0.0.1:9100"), short_of_the_job).id, 2);
  EXPECT_FALSE(log.has_kept_bytes(2));
  EXPECT_EQ(files_in_jobs(), 1u);

  // Bytes left by a job whose line was lost do not stand for the next one.
  { std::ofstream stale(scratch.path() / "jobs" / "3.job"); stale << "stale"; }
  KeptBytesWriter next(log, 3);
  next.write("<p>");
  EXPECT_EQ(log.append(job_to("127.0.0.1:9100"), next).id, 3);
  EXPECT_EQ(log.kept_bytes(3), "<p>");
}

TEST(JobLog, DamagedLinesAreSkippedWithANotice) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  log.append(job_to("127.0.0.1:9100"), "one");
  append_text(scratch.path() / "jobs.log", "{\"job\":2,\"time\":\n\xff\xfe garbage\n");
  // The damaged line may stand for a job 2 that was sent: its number is not given again.
  JobRecord after = log.append(job_to("127.0.0.1:9100"), "two");
  EXPECT_EQ(after.id, 3);

  LogReading reading = log.read();
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.jobs[1].id, 3);
  EXPECT_EQ(reading.notices,
            (std::vector<std::string>{"job log line 2 is damaged; skipped", "job log line 3 is damaged; skipped"}));
}

TEST(JobLog, ALineCutShortDoesNotSwallowTheNextOne) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  log.append(job_to("127.0.0.1:9100"), "one");
  append_text(scratch.path() / "jobs.log", "{\"job\":2,\"ti");  // a writer died mid-line
  log.append(job_to("127.0.0.1:9100"), "two");

  LogReading reading = log.read();
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.jobs[1].id, 3);
  EXPECT_EQ(reading.notices.size(), 1u);
}

TEST(JobLog, NoLogYetReadsEmpty) {
  ScratchFolder scratch;
  LogReading reading = JobLog(scratch.path() / "absent").read();
  EXPECT_TRUE(reading.jobs.empty());
  EXPECT_TRUE(reading.notices.empty());
}

TEST(JobLog, TheCountBoundDropsTheOldestBytes) {
  ScratchFolder scratch;
  JobLog log(scratch.path(), KeepLimits{3, 1 << 20});
  for (int i = 1; i <= 5; ++i) log.append(job_to("127.0.0.1:9100"), "job " + std::to_string(i));
  EXPECT_FALSE(log.has_kept_bytes(1));
  EXPECT_FALSE(log.has_kept_bytes(2));
  EXPECT_EQ(log.kept_bytes(3), "job 3");
  EXPECT_EQ(log.kept_bytes(5), "job 5");
  EXPECT_EQ(log.read().jobs.size(), 5u);  // the records stay
}

TEST(JobLog, TheSizeBoundDropsTheOldestBytes) {
  ScratchFolder scratch;
  JobLog log(scratch.path(), KeepLimits{50, 100});
  log.append(job_to("127.0.0.1:9100"), std::string(40, 'a'));
  log.append(job_to("127.0.0.1:9100"), std::string(40, 'b'));
  log.append(job_to("127.0.0.1:9100"), std::string(40, 'c'));  // 120 bytes: the first goes
  EXPECT_FALSE(log.has_kept_bytes(1));
  EXPECT_EQ(log.kept_bytes(2), std::string(40, 'b'));
  EXPECT_EQ(log.kept_bytes(3), std::string(40, 'c'));

  log.append(job_to("127.0.0.1:9100"), std::string(101, 'd'));  // larger than the bound: not kept
  EXPECT_FALSE(log.has_kept_bytes(4));
  EXPECT_TRUE(log.has_kept_bytes(2));
  EXPECT_TRUE(log.has_kept_bytes(3));
}

TEST(JobLog, AJobPastTheLargestKeptIsLoggedWithoutItsBytes) {
  ScratchFolder scratch;
  JobLog log(scratch.path(), KeepLimits{50, 100, 30});
  log.append(job_to("127.0.0.1:9100"), std::string(30, 'a'));
  log.append(job_to("127.0.0.1:9100"), std::string(31, 'b'));
  EXPECT_EQ(log.kept_bytes(1), std::string(30, 'a'));
  EXPECT_FALSE(log.has_kept_bytes(2));
  EXPECT_EQ(log.read().jobs.size(), 2u);  // logged all the same
}

TEST(JobLog, ProcessesLoggingAtOnceLoseNoLine) {
  ScratchFolder scratch;
  constexpr int writers = 4;
  constexpr int jobs_each = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    pid_t child = ::fork();
    if (child == 0) {
      JobLog log(scratch.path());
      for (int j = 0; j < jobs_each; ++j) log.append(job_to("127.0.0.1:9100"), std::string(1000, 'x'));
      std::_Exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  LogReading reading = JobLog(scratch.path()).read();
  EXPECT_TRUE(reading.notices.empty());
  ASSERT_EQ(reading.jobs.size(), static_cast<std::size_t>(writers * jobs_each));
  for (std::size_t i = 0; i < reading.jobs.size(); ++i) EXPECT_EQ(reading.jobs[i].id, static_cast<int>(i + 1));
}

TEST(JobLog, DefaultFolderFollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  std::string keep = saved ? saved : "";
  const char* saved_home = std::getenv("HOME");
  std::string keep_home = saved_home ? saved_home : "";
  ::setenv("XDG_STATE_HOME", "/scratch/state", 1);
  EXPECT_EQ(JobLog::default_folder(), fs::path("/scratch/state/karvel"));
  ::setenv("XDG_STATE_HOME", "relative/ignored", 1);  // only an absolute path counts
  ::setenv("HOME", "/home/op", 1);
  EXPECT_EQ(JobLog::default_folder(), fs::path("/home/op/.local/state/karvel"));
  if (saved) {
    ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  if (saved_home) ::setenv("HOME", keep_home.c_str(), 1);
}

}  // namespace
}  // namespace karvel::joblog
