/*
 * Exercises the job log against real files in a scratch folder: appending records with their
 * bytes, numbering them, keeping bytes within count and size bounds, skipping damaged lines with
 * notices, reporting why an append failed, logging from several processes at once and choosing the
 * default folder. Each test builds a JobLog on a folder and appends, either with a string or with
 * a KeptBytesWriter fed as the job goes out. It then checks the result through reading_of,
 * kept_bytes and has_kept_bytes. Numbers start at 1 and rise by one per append, even past lines
 * that could not be read.
 */
#include "joblog/job_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "log_answers.h"
#include "scratch_folder.h"

namespace karvel::joblog {
namespace {

namespace fs = std::filesystem;

// Builds a one-ticket record for the given printer, with id and time left unset for the log to
// fill in; an incomplete record also gets a reason, as a failed send would carry.
JobRecord job_to(std::string printer, bool complete = true) {
  JobRecord record;
  record.printer = std::move(printer);
  record.tickets = 1;
  record.complete = complete;
  if (!complete) record.reason = "connection refused by 127.0.0.1:1";
  return record;
}

// Appends raw text in binary mode, creating the file if it is absent, so a test can plant damaged
// or cut-off lines behind the log's back.
void append_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

TEST(JobLog, NumbersJobsAndKeepsTheirBytes) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  JobRecord first = appended(log.append(job_to("127.0.0.1:9100"), "<p>"));
  // These bytes hold a NUL, so the string is built with an explicit length of 6; a plain literal
  // would stop at the NUL and keep only "A".
  JobRecord second = appended(log.append(job_to("127.0.0.1:1", false), std::string("A\0B<p>", 6)));
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(second.id, 2);
  EXPECT_FALSE(second.time.empty());

  // Reading back must give the same records that append returned, in the same order, with no
  // notices.
  LogReading reading = reading_of(log);
  EXPECT_TRUE(reading.notices.empty());
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.jobs[0], first);
  EXPECT_EQ(reading.jobs[1], second);
  EXPECT_EQ(log.kept_bytes(1), "<p>");
  EXPECT_EQ(log.kept_bytes(2), std::string("A\0B<p>", 6));
  // A number never logged has no kept bytes and answers nullopt, not an empty string.
  EXPECT_EQ(log.kept_bytes(3), std::nullopt);
}

// Bytes kept as a job goes out become its kept bytes only once it is logged
// and only if the writer took the whole job; a writer dropped unlogged
// leaves nothing behind in the log's folder.
TEST(JobLog, BytesKeptAsTheyGoOut) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  // Counts every entry in the log's jobs subfolder, so the test can check what a writer leaves
  // behind on disk.
  auto files_in_jobs = [&] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path() / "jobs")) ++count;
    return count;
  };
  // Opens a writer for a job declared as job_size bytes; a failed open is reported with its
  // message.
  auto writer_for = [&log](std::uint64_t job_size) {
    Result<KeptBytesWriter> writer = KeptBytesWriter::open(log, job_size);
    EXPECT_TRUE(writer.ok()) << writer.error().message;
    return std::move(writer).value();
  };
  {
    // The declared size matters: 6 matches the 3 + 3 bytes written to the writer below, so only
    // that writer takes the whole job.
    KeptBytesWriter dropped = writer_for(6);
    EXPECT_TRUE(dropped.write("<p>").ok());
  }
  EXPECT_EQ(files_in_jobs(), 0u);

  KeptBytesWriter whole = writer_for(6);
  EXPECT_TRUE(whole.write(std::string_view("A\0B", 3)).ok());
  // Moved as a result is, it still keeps what it was given.
  KeptBytesWriter moved = std::move(whole);
  EXPECT_TRUE(moved.write("<p>").ok());
  EXPECT_EQ(appended(log.append(job_to("127.0.0.1:9100"), moved)).id, 1);
  EXPECT_EQ(log.kept_bytes(1), std::string("A\0B<p>", 6));

  // Only 3 of the declared 6 bytes arrive, so job 2 is logged but keeps no bytes, and the jobs
  // folder still holds job 1's file alone.
  KeptBytesWriter short_of_the_job = writer_for(6);
  EXPECT_TRUE(short_of_the_job.write("<p>").ok());
  EXPECT_EQ(appended(log.append(job_to("127.0.0.1:9100"), short_of_the_job)).id, 2);
  EXPECT_FALSE(log.has_kept_bytes(2));
  EXPECT_EQ(files_in_jobs(), 1u);

  // Bytes left by a job whose line was lost do not stand for the next one.
  { std::ofstream stale(scratch.path() / "jobs" / "3.job"); stale << "stale"; }
  // A file already named for job 3 holds other bytes; after logging, job 3 must read back the
  // three bytes written here, not that file's text.
  KeptBytesWriter next = writer_for(3);
  EXPECT_TRUE(next.write("<p>").ok());
  EXPECT_EQ(appended(log.append(job_to("127.0.0.1:9100"), next)).id, 3);
  EXPECT_EQ(log.kept_bytes(3), "<p>");
}

TEST(JobLog, DamagedLinesAreSkippedWithANotice) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  appended(log.append(job_to("127.0.0.1:9100"), "one"));
  append_text(scratch.path() / "jobs.log", "{\"job\":2,\"time\":\n\xff\xfe garbage\n");
  // The damaged line may stand for a job 2 that was sent: its number is not given again.
  JobRecord after = appended(log.append(job_to("127.0.0.1:9100"), "two"));
  EXPECT_EQ(after.id, 3);

  LogReading reading = reading_of(log);
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.jobs[1].id, 3);
  // Notices name lines by their place in the file, counting from 1, not by job number.
  EXPECT_EQ(reading.notices,
            (std::vector<std::string>{"job log line 2 is damaged; skipped", "job log line 3 is damaged; skipped"}));
}

TEST(JobLog, ALineCutShortDoesNotSwallowTheNextOne) {
  ScratchFolder scratch;
  JobLog log(scratch.path());
  appended(log.append(job_to("127.0.0.1:9100"), "one"));
  append_text(scratch.path() / "jobs.log", "{\"job\":2,\"ti");  // a writer died mid-line
  // The reading below shows this append still stands as its own line: job 3 reads back, and only
  // the cut-off text gives a notice.
  appended(log.append(job_to("127.0.0.1:9100"), "two"));

  LogReading reading = reading_of(log);
  ASSERT_EQ(reading.jobs.size(), 2u);
  EXPECT_EQ(reading.jobs[1].id, 3);
  EXPECT_EQ(reading.notices.size(), 1u);
}

TEST(JobLog, NoLogYetReadsEmpty) {
  ScratchFolder scratch;
  // A folder that was never created reads as an empty log with no notices, not as an error.
  LogReading reading = reading_of(JobLog(scratch.path() / "absent"));
  EXPECT_TRUE(reading.jobs.empty());
  EXPECT_TRUE(reading.notices.empty());
}

// Whatever stops a job from being logged says what failed, and leaves none
// of the job's bytes behind.
TEST(JobLog, ALogThatCannotTakeTheJobSaysWhatFailed) {
  // Each case plants something in a fresh scratch folder and returns the folder the log should
  // use, along with the error kind and the message expected for it.
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path&)> folder;  // the log's folder, planted in a scratch one
    ErrorKind kind;
    std::string message;  // with FOLDER for the log's folder
  };
  const Case cases[] = {
      {"a file where the folder goes",
       [](const fs::path& scratch) {
         append_text(scratch / "taken", "not a folder");
         return scratch / "taken";
       },
       ErrorKind::write_failed, "job log: cannot create FOLDER/jobs: Not a directory"},
      {"the last job number given",
       [](const fs::path& scratch) {
         // A line holding 999999999 as its number leaves no next number, so the append fails with
         // bad_value rather than logging.
         append_text(scratch / "jobs.log", R"({"job":999999999,"time":"t","bytes":1,"tickets":1,"serials":[],)"
                                           R"("records":null,"result":"complete","printer":"p"})" "\n");
         return scratch;
       },
       ErrorKind::bad_value, "job log: FOLDER/jobs.log has reached the last job number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const fs::path folder = c.folder(scratch.path());
    std::string expected = c.message;
    // "FOLDER" is 6 characters long, so replace swaps exactly that span for the real path, which
    // differs for each scratch folder.
    expected.replace(expected.find("FOLDER"), 6, folder.string());

    const Result<JobRecord> logged = JobLog(folder).append(job_to("127.0.0.1:9100"), "<p>");
    ASSERT_FALSE(logged.ok());
    EXPECT_EQ(logged.error().kind, c.kind);
    EXPECT_EQ(logged.error().message, expected);
    std::size_t left = 0;
    std::error_code error;
    // The error_code overload keeps the loop from throwing when jobs does not exist; that case
    // counts as zero entries left.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "jobs", error)) ++left;
    EXPECT_EQ(left, 0u);
  }
}

TEST(JobLog, TheCountBoundDropsTheOldestBytes) {
  ScratchFolder scratch;
  // The first bound, 3, limits how many jobs keep bytes; the second, 1 MiB, is large enough not to
  // matter here.
  JobLog log(scratch.path(), KeepLimits{3, 1 << 20});
  for (int i = 1; i <= 5; ++i) appended(log.append(job_to("127.0.0.1:9100"), "job " + std::to_string(i)));
  EXPECT_FALSE(log.has_kept_bytes(1));
  EXPECT_FALSE(log.has_kept_bytes(2));
  EXPECT_EQ(log.kept_bytes(3), "job 3");
  EXPECT_EQ(log.kept_bytes(5), "job 5");
  EXPECT_EQ(reading_of(log).jobs.size(), 5u);  // the records stay
}

TEST(JobLog, TheSizeBoundDropsTheOldestBytes) {
  ScratchFolder scratch;
  // With a 100-byte bound, three 40-byte jobs make 120, so the oldest goes and 80 bytes stay kept.
  JobLog log(scratch.path(), KeepLimits{50, 100});
  appended(log.append(job_to("127.0.0.1:9100"), std::string(40, 'a')));
  appended(log.append(job_to("127.0.0.1:9100"), std::string(40, 'b')));
  appended(log.append(job_to("127.0.0.1:9100"), std::string(40, 'c')));  // 120 bytes: the first goes
  EXPECT_FALSE(log.has_kept_bytes(1));
  EXPECT_EQ(log.kept_bytes(2), std::string(40, 'b'));
  EXPECT_EQ(log.kept_bytes(3), std::string(40, 'c'));

  appended(log.append(job_to("127.0.0.1:9100"), std::string(101, 'd')));  // larger than the bound: not kept
  // A job over the bound keeps nothing, and it does not push out the bytes already kept for jobs 2
  // and 3.
  EXPECT_FALSE(log.has_kept_bytes(4));
  EXPECT_TRUE(log.has_kept_bytes(2));
  EXPECT_TRUE(log.has_kept_bytes(3));
}

TEST(JobLog, AJobPastTheLargestKeptIsLoggedWithoutItsBytes) {
  ScratchFolder scratch;
  // The third bound caps one job's kept bytes at 30: a 30-byte job is kept, a 31-byte job is not.
  JobLog log(scratch.path(), KeepLimits{50, 100, 30});
  appended(log.append(job_to("127.0.0.1:9100"), std::string(30, 'a')));
  appended(log.append(job_to("127.0.0.1:9100"), std::string(31, 'b')));
  EXPECT_EQ(log.kept_bytes(1), std::string(30, 'a'));
  EXPECT_FALSE(log.has_kept_bytes(2));
  EXPECT_EQ(reading_of(log).jobs.size(), 2u);  // logged all the same
}

// Four forked processes each append 25 jobs of 1000 bytes to one folder at once; the log must hold
// 100 readable lines numbered 1 to 100 in order, with no gap or repeat.
TEST(JobLog, ProcessesLoggingAtOnceLoseNoLine) {
  ScratchFolder scratch;
  constexpr int writers = 4;
  constexpr int jobs_each = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    pid_t child = ::fork();
    if (child == 0) {
      JobLog log(scratch.path());
      for (int j = 0; j < jobs_each; ++j) {
        // _Exit ends the child without running atexit handlers or gtest teardown; a failed append
        // shows as exit status 1.
        if (!log.append(job_to("127.0.0.1:9100"), std::string(1000, 'x'))) std::_Exit(1);
      }
      std::_Exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  LogReading reading = reading_of(JobLog(scratch.path()));
  EXPECT_TRUE(reading.notices.empty());
  ASSERT_EQ(reading.jobs.size(), static_cast<std::size_t>(writers * jobs_each));
  for (std::size_t i = 0; i < reading.jobs.size(); ++i) EXPECT_EQ(reading.jobs[i].id, static_cast<int>(i + 1));
}

// Saves XDG_STATE_HOME and HOME first, since setenv changes them for the whole test process.
TEST(JobLog, DefaultFolderFollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  std::string keep = saved ? saved : "";
  const char* saved_home = std::getenv("HOME");
  std::string keep_home = saved_home ? saved_home : "";
  ::setenv("XDG_STATE_HOME", "/scratch/state", 1);
  // An absolute XDG_STATE_HOME gets karvel appended to it.
  EXPECT_EQ(JobLog::default_folder(), fs::path("/scratch/state/karvel"));
  ::setenv("XDG_STATE_HOME", "relative/ignored", 1);  // only an absolute path counts
  ::setenv("HOME", "/home/op", 1);
  // The relative value is passed over, so the folder falls back to HOME/.local/state/karvel.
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
