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
  for (const JobRecord& record : {failed, complete}) {
    std::optional<JobRecord> back = parse_json_line(to_json_line(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
  }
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
