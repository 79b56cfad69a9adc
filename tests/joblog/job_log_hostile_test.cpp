// The job log is a file other processes touch: a FIFO or a device under its
// name, numbers out of range, and records glued onto a line cut short must
// neither hang, overflow nor make a number come twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "joblog/job_log.h"
#include "log_answers.h"
#include "scratch_folder.h"

namespace karvel::joblog {
namespace {

namespace fs = std::filesystem;

// The least a record needs to be logged as a complete job sent to a raw port.
JobRecord sent_job() {
  JobRecord record;
  record.printer = "127.0.0.1:9100";
  record.tickets = 1;
  record.complete = true;
  return record;
}

// Text is appended straight to the file, bypassing JobLog and its lock, the way another process
// could write.
void append_raw_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

// A complete one-line record in which only the job number varies.
std::string line_for(const std::string& job) {
  return R"({"job":)" + job + R"(,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete","printer":"p"})";
}

// Runs `check` in a child process that must end within five seconds with
// status 0; a hang is killed and fails the test instead of stalling it.
void within_five_seconds(const std::function<bool()>& check) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the forked child without running atexit handlers or flushing the parent's copied
  // stdio buffers.
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  // 500 polls 10 ms apart give the child about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check failed";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The hung child is killed and then reaped, so no zombie outlives the test.
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ADD_FAILURE() << "the job log hung";
}

TEST(JobLogHostile, NumbersOutOfRangeMakeALineDamaged) {
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"job past the largest", line_for("2147483647")},
      {"job past 32 bits", line_for("4294967297")},
      {"job negative", line_for("-1")},
      {"job not whole", line_for("1.5")},
      {"tickets negative", R"({"job":1,"time":"t","bytes":1,"tickets":-1,"serials":[],"records":null,"result":"complete"})"},
      {"tickets past 32 bits",
       R"({"job":1,"time":"t","bytes":1,"tickets":4294967297,"serials":[],"records":null,"result":"complete"})"},
      {"bytes negative", R"({"job":1,"time":"t","bytes":-1,"tickets":1,"serials":[],"records":null,"result":"complete"})"},
      {"reprint of 0",
       R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete","reprint_of":0})"},
      {"slot negative",
       R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[{"slot":-3,"first":"1","last":"2"}],"records":null,"result":"complete"})"},
  };
  // Job 2147483647 fits in a 32-bit int but is still refused; the next test shows that such a line
  // is skipped, so the next number comes from the remaining lines.
  for (const auto& c : cases) EXPECT_FALSE(parse_json_line(c.line)) << c.name;
  // A large number below the bound still parses.
  EXPECT_TRUE(parse_json_line(line_for("999999999")));
}

TEST(JobLogHostile, AHugeNumberNeitherOverflowsNorStopsLogging) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  append_raw_text(scratch.path() / "jobs.log", line_for("4") + "\n" + line_for("2147483647") + "\n");
  const JobRecord next = appended(log.append(sent_job(), "x"));
  // The next number follows job 4, so adding 1 can never overflow past the refused value.
  EXPECT_EQ(next.id, 5);
  const LogReading reading = reading_of(log);
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.notices, std::vector<std::string>{"job log line 2 is damaged; skipped"});
}

TEST(JobLogHostile, ARecordGluedOntoACutLineKeepsItsNumber) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  appended(log.append(sent_job(), "one"));
  // Another process appended job 2 without the lock, onto a line cut short.
  append_raw_text(scratch.path() / "jobs.log", R"({"job":7,"ti)" + line_for("2") + "\n");
  const JobRecord next = appended(log.append(sent_job(), "two"));
  // The next number is 8, past the 7 in the cut prefix, so no number that appears in the file can
  // be handed out again.
  EXPECT_EQ(next.id, 8);
  // And a line cut short at the end does not swallow the next one.
  append_raw_text(scratch.path() / "jobs.log", R"({"job":9,"ti)");
  EXPECT_EQ(appended(log.append(sent_job(), "three")).id, 10);
  const LogReading reading = reading_of(log);
  // The log reads three whole jobs, and the one appended last, job 10, comes back intact.
  ASSERT_EQ(reading.jobs.size(), 3u);
  EXPECT_EQ(reading.jobs.back().id, 10);
}

TEST(JobLogHostile, ALogThatIsNoRegularFileIsRefusedWithoutHanging) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    std::string message;
  };
  // Opening a FIFO for reading blocks with no writer, and /dev/zero never ends, so each case runs
  // under the time limit. For the folder, only the message's ending is checked.
  const std::vector<Case> cases = {
      {"fifo", [](const fs::path& folder) { ASSERT_EQ(mkfifo((folder / "jobs.log").c_str(), 0600), 0); },
       "is not a regular file; not read"},
      {"link to /dev/zero", [](const fs::path& folder) { fs::create_symlink("/dev/zero", folder / "jobs.log"); },
       "is not a regular file; not read"},
      {"folder", [](const fs::path& folder) { fs::create_directory(folder / "jobs.log"); },
       "; not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    c.plant(scratch.path());
    within_five_seconds([&] {
      // Reading must fail with not_regular, and appending must then also fail with a message that
      // names jobs.log.
      const Result<LogReading> reading = JobLog(scratch.path()).read();
      if (reading || reading.error().kind != ErrorKind::not_regular ||
          reading.error().message.find(c.message) == std::string::npos) {
        return false;
      }
      const Result<JobRecord> logged = JobLog(scratch.path()).append(sent_job(), "x");
      return !logged && logged.error().message.find("jobs.log") != std::string::npos;
    });
  }
}

TEST(JobLogHostile, ALockFileThatIsAFifoIsRefusedWithoutHanging) {
  ScratchFolder scratch;
  // The lock file, not the log, is the FIFO here. Append must refuse it with not_regular and the
  // exact message naming the lock's path.
  ASSERT_EQ(mkfifo((scratch.path() / "jobs.lock").c_str(), 0600), 0);
  within_five_seconds([&] {
    const Result<JobRecord> logged = JobLog(scratch.path()).append(sent_job(), "x");
    return !logged && logged.error().kind == ErrorKind::not_regular &&
           logged.error().message == "job log: " + (scratch.path() / "jobs.lock").string() + " is not a regular file";
  });
}

}  // namespace
}  // namespace karvel::joblog
