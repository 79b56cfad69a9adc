#include "joblog/job_record.h"

#include <gtest/gtest.h>

namespace karvel::joblog {
namespace {

JobRecord full_record() {
  JobRecord record;
  record.id = 7;
  record.time = "2026-12-13T17:20:01Z";
  record.printer = "127.0.0.1:9100";
  record.bytes = 120;
  record.tickets = 3;
  record.serials = {{0, "500", "510"}, {4, "9", "7"}};
  record.complete = false;
  record.reason = "the printer reset the connection after acknowledging 40 of 120 bytes";
  record.acknowledged = 40;
  record.replies = "6 0 255";
  record.reprint_of = 2;
  return record;
}

TEST(JobRecord, LineCarriesEveryField) {
  EXPECT_EQ(to_json_line(full_record()),
            R"({"acknowledged":40,"bytes":120,"job":7,"printer":"127.0.0.1:9100","reason":"the printer reset the )"
            R"(connection after acknowledging 40 of 120 bytes","records":null,"replies":"6 0 255","reprint_of":2,)"
            R"("result":"failed","serials":[{"first":"500","last":"510","slot":0},{"first":"9","last":"7","slot":4}],)"
            R"("tickets":3,"time":"2026-12-13T17:20:01Z"})");
}

TEST(JobRecord, ReadsBackWhatItWrote) {
  JobRecord failed = full_record();
  JobRecord complete;
  complete.id = 1;
  complete.time = "2026-01-01T00:00:00Z";
  complete.queue = "tickets";
  complete.bytes = 5;
  complete.tickets = 1;
  complete.complete = true;
  complete.records = RecordRange{3, 9};
  JobRecord moved = complete;
  moved.offset = LoggedOffset{-6, 4};
  for (const JobRecord& record : {failed, complete, moved}) {
    std::optional<JobRecord> back = parse_json_line(to_json_line(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
  }
}

TEST(JobRecord, AnOffsetIsWrittenOnlyWhenApplied) {
  JobRecord record = full_record();
  EXPECT_EQ(to_json_line(record).find("offset"), std::string::npos);
  record.offset = LoggedOffset{-6, 4};
  EXPECT_NE(to_json_line(record).find(R"("offset":{"across":-6,"down":4})"), std::string::npos);
}

TEST(JobRecord, TargetNamesQueueOrAddress) {
  JobRecord record;
  record.printer = "[::1]:9100";
  EXPECT_EQ(record.target(), "[::1]:9100");
  record.printer.clear();
  record.queue = "front";
  EXPECT_EQ(record.target(), "queue front");
}

TEST(JobRecord, DamagedLinesAreNotRecords) {
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"cut short", R"({"job":3,"time":"2026-12-13T17:20:01Z","bytes":12)"},
      {"not json", "garbage"},
      {"array", "[1,2]"},
      {"no number", R"({"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete"})"},
      {"number zero", R"({"job":0,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete"})"},
      {"bytes a string",
       R"({"job":1,"time":"t","bytes":"1","tickets":1,"serials":[],"records":null,"result":"complete"})"},
      {"unknown result", R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"maybe"})"},
      {"offset not a number",
       R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete",)"
       R"("offset":{"across":"-6","down":4}})"},
      {"offset without down",
       R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"result":"complete",)"
       R"("offset":{"across":-6}})"},
      {"serial without slot",
       R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[{"first":"1"}],"records":null,"result":"complete"})"},
  };
  for (const auto& c : cases) EXPECT_FALSE(parse_json_line(c.line)) << c.name;
}

TEST(JobRecord, TextThatIsNotUtf8IsStillWritten) {
  JobRecord record = full_record();
  record.printer = "10.0.0.\xff";
  std::optional<JobRecord> back = parse_json_line(to_json_line(record));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->printer, "10.0.0.\xEF\xBF\xBD");
}

TEST(JobRecord, DecimalBytes) {
  EXPECT_EQ(decimal_bytes(std::string("\x06\x00\xff", 3)), "6 0 255");
  EXPECT_EQ(decimal_bytes(""), "");
}

}  // namespace
}  // namespace karvel::joblog

namespace karvel::joblog {
namespace {

// Each state's line reads back as written; a line without a state (every
// line an older log holds) is an ended job, as it always read.
TEST(JobRecord, StatesReadBackAndOldLinesStayEnded) {
  const struct {
    JobState state;
    std::string fragment;  // what the line holds for it
  } cases[] = {
      {JobState::on_its_way, R"("state":"on its way")"},
      {JobState::interrupted, R"("result":"failed","serials":[],"state":"interrupted")"},
      {JobState::not_sent, R"("result":"failed","serials":[],"state":"not sent")"},
  };
  for (const auto& c : cases) {
    JobRecord record;
    record.id = 3;
    record.time = "2026-12-14T18:00:00Z";
    record.printer = "127.0.0.1:9100";
    record.state = c.state;
    if (c.state != JobState::on_its_way) record.reason = "why";
    const std::string line = to_json_line(record);
    EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
    EXPECT_EQ(line.find("\"result\"") == std::string::npos, c.state == JobState::on_its_way) << line;
    EXPECT_EQ(parse_json_line(line), record) << line;
  }
  const std::optional<JobRecord> old = parse_json_line(
      R"({"bytes":5,"job":1,"printer":"p","records":null,"result":"complete","serials":[],"tickets":1,"time":"t"})");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->state, JobState::ended);
  EXPECT_TRUE(old->complete);
  for (const char* damaged : {R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"state":"lost","result":"failed"})",
                              R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"state":"not sent","result":"complete"})",
                              R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"state":"interrupted"})"}) {
    EXPECT_FALSE(parse_json_line(damaged)) << damaged;
  }
}

}  // namespace
}  // namespace karvel::joblog
