// The job folder's format: what the server writes, the HTTP interface reads
// back the same, and a line or a name the server never writes is no job.

#include "serve/job_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvel::serve {
namespace {

// All fields are fixed except the number, the cut-off flag and an optional failure. A failure
// message becomes an Error of kind write_failed.
JobRecord record(unsigned number, bool cut_off, std::optional<std::string> failure) {
  JobRecord job;
  job.number = number;
  job.peer = "[::1]:40001";
  job.finished = "2026-12-13T17:20:05Z";
  job.cut_off = cut_off;
  job.bytes = 123456789012ULL;
  job.tickets = 1001;
  job.findings = 7;
  if (failure) job.failure = Error{ErrorKind::write_failed, std::move(*failure)};
  return job;
}

TEST(JobLogLine, ReadsBackWhatTheServerWrites) {
  // The records cover a job with no failure, a large number with a cut-off, a message holding a
  // path and a colon, and a message holding a tab and a colon.
  for (const JobRecord& written :
       {record(1, false, std::nullopt), record(999'999'999, true, "/jobs/job-3-2.png: No space left on device"),
        record(42, true, "an error\twith a tab: and a colon")}) {
    const std::string line = log_line(written);
    ASSERT_EQ(line.back(), '\n');
    // The trailing newline is removed first because parse_log_line takes a line without it.
    const std::optional<JobRecord> read = parse_log_line(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(read) << line;
    EXPECT_EQ(read->number, written.number);
    EXPECT_EQ(read->peer, written.peer);
    EXPECT_EQ(read->finished, written.finished);
    EXPECT_EQ(read->cut_off, written.cut_off);
    EXPECT_EQ(read->bytes, written.bytes);
    EXPECT_EQ(read->tickets, written.tickets);
    EXPECT_EQ(read->findings, written.findings);
    ASSERT_EQ(read->failure.has_value(), written.failure.has_value());
    if (read->failure) {
      EXPECT_EQ(read->failure->message, written.failure->message);
      EXPECT_EQ(read->failure->kind, ErrorKind::write_failed);
    }
    EXPECT_TRUE(read->logged);
  }
  // The line holds eight tab-separated fields in this order: finished, byte file name, peer,
  // bytes, tickets, findings, status, and an empty error field.
  EXPECT_EQ(log_line(record(3, false, std::nullopt)),
            "2026-12-13T17:20:05Z\tjob-3.prn\t[::1]:40001\t123456789012\t1001\t7\tcomplete\t\n");
}

TEST(JobLogLine, ALineTheServerNeverWritesIsNoJob) {
  const std::string good = "2026-12-13T17:20:05Z\tjob-3.prn\t127.0.0.1:1\t4\t1\t0\tcomplete\t";
  ASSERT_TRUE(parse_log_line(good));
  // Each line differs from `good` in one field: a missing error field, job 0, a non-digit, the
  // wrong extension, a number past unsigned, negative bytes, an empty ticket count, hex findings,
  // or an unknown status.
  const std::vector<std::string> not_jobs = {
      "",
      "2026-12-13T17:20:05Z\tjob-3.prn\t127.0.0.1:1\t4\t1\t0\tcomplete",  // no error field
      "2026-12-13T17:20:05Z\tjob-0.prn\t127.0.0.1:1\t4\t1\t0\tcomplete\t",
      "2026-12-13T17:20:05Z\tjob-x.prn\t127.0.0.1:1\t4\t1\t0\tcomplete\t",
      "2026-12-13T17:20:05Z\tjob-3.png\t127.0.0.1:1\t4\t1\t0\tcomplete\t",
      "2026-12-13T17:20:05Z\tjob-99999999999.prn\t127.0.0.1:1\t4\t1\t0\tcomplete\t",
      "2026-12-13T17:20:05Z\tjob-3.prn\t127.0.0.1:1\t-4\t1\t0\tcomplete\t",
      "2026-12-13T17:20:05Z\tjob-3.prn\t127.0.0.1:1\t4\t\t0\tcomplete\t",
      "2026-12-13T17:20:05Z\tjob-3.prn\t127.0.0.1:1\t4\t1\t0x1\tcomplete\t",
      "2026-12-13T17:20:05Z\tjob-3.prn\t127.0.0.1:1\t4\t1\t0\tdone\t",
  };
  for (const std::string& line : not_jobs) EXPECT_FALSE(parse_log_line(line)) << line;
}

TEST(JobFileNames, NameAndNumberAgree) {
  EXPECT_EQ(job_bytes_name(12), "job-12.prn");
  EXPECT_EQ(ticket_picture_name(12, 3), "job-12-3.png");
  EXPECT_EQ(findings_name(12), "job-12-findings.txt");
  // 4'294'967'295 is the largest 32-bit unsigned and must round-trip. 12345678901 is beyond it and
  // must be rejected.
  for (unsigned n : {1u, 12u, 999'999'999u, 4'294'967'295u}) EXPECT_EQ(job_number_of(job_bytes_name(n)), n);
  // A sign, a missing number, a prefix, or the names of pictures, findings and the log are not job
  // byte files.
  for (const char* name : {"job-.prn", "job-12.png", "job-12-1.png", "job-12-findings.txt", "job-+1.prn", "jobs.log",
                           "job-12345678901.prn", "xjob-1.prn"}) {
    EXPECT_FALSE(job_number_of(name)) << name;
  }
}

TEST(FindingsLine, ReadsBackWhatTheServerWrites) {
  const std::string line = findings_line(1234, "unknown command <ZZ>: left out");
  // The format is the offset, a colon and a space, then the message; a later colon inside the
  // message stays part of it.
  EXPECT_EQ(line, "1234: unknown command <ZZ>: left out\n");
  const std::optional<FindingLine> read = parse_findings_line(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->offset, 1234u);
  EXPECT_EQ(read->message, "unknown command <ZZ>: left out");
  // The message is cut at its first NUL byte, so "cut\0here" is written as "cut".
  EXPECT_EQ(findings_line(5, std::string("cut\0here", 8)), "5: cut\n");
  for (const char* not_a_finding : {"", "no offset", "12 no colon", "-1: negative", ": no number", "1x: letters"}) {
    EXPECT_FALSE(parse_findings_line(not_a_finding)) << not_a_finding;
  }
}

}  // namespace
}  // namespace karvel::serve
