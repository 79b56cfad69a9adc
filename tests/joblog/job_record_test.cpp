/*
 * Checks how one job record becomes a single JSON line and back. to_json_line writes the fields
 * with their keys in alphabetical order, and parse_json_line returns nothing for a line that is
 * cut short, wrongly typed or contradicts itself. Outcome codes map one to one with JobOutcome
 * values. The tests also pin how lines with no outcome or no state read, that text which is not
 * UTF-8 still writes, and how decimal_bytes formats bytes.
 */
#include "joblog/job_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace karvel::joblog {
namespace {

// Fills nearly every field, including two serial ranges and a reset outcome, so a line written
// from it uses most keys; records and offset stay unset.
JobRecord full_record() {
  JobRecord record;
  record.id = 7;
  record.time = "2026-12-13T17:20:01Z";
  record.printer = "127.0.0.1:9100";
  record.bytes = 120;
  record.tickets = 3;
  record.serials = {{0, "500", "510"}, {4, "9", "7"}};
  record.complete = false;
  record.outcome = JobOutcome::reset;
  record.reason = "the printer reset the connection after acknowledging 40 of 120 bytes";
  record.acknowledged = 40;
  record.replies = "6 0 255";
  record.reprint_of = 2;
  return record;
}

// Keys come out in alphabetical order, result comes from complete (false gives "failed"), and an
// unset records range is written as null.
TEST(JobRecord, LineCarriesEveryField) {
  EXPECT_EQ(to_json_line(full_record()),
            R"({"acknowledged":40,"bytes":120,"job":7,"outcome":"reset","printer":"127.0.0.1:9100","reason":"the printer )"
            R"(reset the connection after acknowledging 40 of 120 bytes","records":null,"replies":"6 0 255","reprint_of":2,)"
            R"("result":"failed","serials":[{"first":"500","last":"510","slot":0},{"first":"9","last":"7","slot":4}],)"
            R"("tickets":3,"time":"2026-12-13T17:20:01Z"})");
}

// Round-trips a failed record, a complete one with a queue and a record range, and a copy of it
// with an offset; each must read back equal.
TEST(JobRecord, ReadsBackWhatItWrote) {
  JobRecord failed = full_record();
  JobRecord complete;
  complete.id = 1;
  complete.time = "2026-01-01T00:00:00Z";
  complete.queue = "tickets";
  complete.bytes = 5;
  complete.tickets = 1;
  complete.complete = true;
  complete.outcome = JobOutcome::printed;
  complete.records = RecordRange{3, 9};
  JobRecord moved = complete;
  moved.offset = LoggedOffset{-6, 4};
  for (const JobRecord& record : {failed, complete, moved}) {
    std::optional<JobRecord> back = parse_json_line(to_json_line(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
  }
}

// With no offset set the key is absent; once one is set, it appears as an object with across and
// down.
TEST(JobRecord, AnOffsetIsWrittenOnlyWhenApplied) {
  JobRecord record = full_record();
  EXPECT_EQ(to_json_line(record).find("offset"), std::string::npos);
  record.offset = LoggedOffset{-6, 4};
  EXPECT_NE(to_json_line(record).find(R"("offset":{"across":-6,"down":4})"), std::string::npos);
}

// target gives the printer when one is set; with it empty, it names the queue with a "queue "
// prefix.
TEST(JobRecord, TargetNamesQueueOrAddress) {
  JobRecord record;
  record.printer = "[::1]:9100";
  EXPECT_EQ(record.target(), "[::1]:9100");
  record.printer.clear();
  record.queue = "front";
  EXPECT_EQ(record.target(), "queue front");
}

// Each case breaks one rule and must be rejected: not a whole JSON object, a missing or zero job
// number, a wrongly typed field, an unknown result, or an incomplete offset or serial.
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
  // The last byte cannot stand in UTF-8, so writing swaps it for the three bytes checked below
  // instead of failing, and the line still reads back.
  record.printer = "10.0.0.\xff";
  std::optional<JobRecord> back = parse_json_line(to_json_line(record));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->printer, "10.0.0.\xEF\xBF\xBD");
}

// Every outcome has a code of its own that names it back.
TEST(JobOutcomeCodes, EachKindHasOneCodeThatReadsBack) {
  // Walks every enum value from 0 through failed, which relies on failed being the last value; a
  // repeated code makes the insert fail.
  std::set<std::string_view> seen;
  for (int n = 0; n <= static_cast<int>(JobOutcome::failed); ++n) {
    const auto outcome = static_cast<JobOutcome>(n);
    const std::string_view code = outcome_code(outcome);
    EXPECT_TRUE(seen.insert(code).second) << code;
    EXPECT_EQ(outcome_from_code(code), outcome) << code;
  }
  // Codes use underscores, so the spaced form names no outcome.
  EXPECT_EQ(outcome_code(JobOutcome::not_closed), "not_closed");
  EXPECT_FALSE(outcome_from_code("not closed"));
}

// A line carries its outcome's kind beside the words; a reader takes the
// kind from the line and never from the words.
TEST(JobRecord, TheOutcomeKindReadsBackWhateverTheWords) {
  // Each outcome gets a reason that says nothing of it, so reading back the right kind shows the
  // parser takes it from the outcome key.
  for (const JobOutcome outcome : {JobOutcome::reset, JobOutcome::closed, JobOutcome::stalled, JobOutcome::not_closed,
                                   JobOutcome::not_connected, JobOutcome::cut_off, JobOutcome::still_queued}) {
    JobRecord record = full_record();
    record.outcome = outcome;
    record.reason = "words that say nothing of the kind";
    const std::string line = to_json_line(record);
    EXPECT_NE(line.find("\"outcome\":\"" + std::string(outcome_code(outcome)) + "\""), std::string::npos) << line;
    const std::optional<JobRecord> back = parse_json_line(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->outcome, outcome) << line;
  }
}

// Lines older than the kinds read as their result and state say; a kind
// newer than the reader reads the same way; a kind that contradicts the
// result makes the line damaged.
TEST(JobRecord, LinesWithoutAKnownKindReadByTheirResult) {
  // head is the start shared by every line; each tail supplies result, state and outcome as an
  // older or newer writer might.
  const std::string head = R"({"bytes":5,"job":1,"printer":"p","records":null,"serials":[],"tickets":1,"time":"t",)";
  const struct {
    std::string tail;
    std::optional<JobOutcome> outcome;
  } cases[] = {
      {R"("result":"complete"})", JobOutcome::printed},
      {R"("result":"failed","reason":"the printer reset the connection"})", JobOutcome::failed},
      {R"("result":"failed","state":"interrupted"})", JobOutcome::interrupted},
      {R"("result":"failed","state":"not sent"})", JobOutcome::not_sent},
      {R"("state":"on its way"})", std::nullopt},
      {R"("result":"failed","outcome":"melted"})", JobOutcome::failed},
      {R"("result":"complete","outcome":"melted"})", JobOutcome::printed},
  };
  // An unknown outcome code falls back to what result and state say, and a job on its way reads
  // with no outcome at all.
  for (const auto& c : cases) {
    const std::optional<JobRecord> record = parse_json_line(head + c.tail);
    ASSERT_TRUE(record) << c.tail;
    EXPECT_EQ(record->outcome, c.outcome) << c.tail;
  }
  // A known outcome that disagrees with result, or any outcome on a line still on its way, makes
  // the line damaged.
  for (const std::string tail : {R"("result":"complete","outcome":"reset"})", R"("result":"failed","outcome":"printed"})",
                                 R"("state":"on its way","outcome":"reset"})"}) {
    EXPECT_FALSE(parse_json_line(head + tail)) << tail;
  }
}

TEST(JobRecord, DecimalBytes) {
  // Each byte is written as an unsigned decimal with single spaces between, so 0xff gives 255;
  // empty input gives an empty string.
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
  // Each case gives the fragment its line must hold: on its way is written as a state key, while
  // interrupted and not sent appear as outcome codes, just before printer in key order.
  const struct {
    JobState state;
    std::string fragment;  // what the line holds for it
  } cases[] = {
      {JobState::on_its_way, R"("state":"on its way")"},
      {JobState::interrupted, R"("outcome":"interrupted","printer")"},
      {JobState::not_sent, R"("outcome":"not_sent","printer")"},
  };
  for (const auto& c : cases) {
    JobRecord record;
    record.id = 3;
    record.time = "2026-12-14T18:00:00Z";
    record.printer = "127.0.0.1:9100";
    record.state = c.state;
    if (c.state != JobState::on_its_way) record.reason = "why";
    if (c.state == JobState::interrupted) record.outcome = JobOutcome::interrupted;
    if (c.state == JobState::not_sent) record.outcome = JobOutcome::not_sent;
    const std::string line = to_json_line(record);
    EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
    // Only a job on its way is written without a result key.
    EXPECT_EQ(line.find("\"result\"") == std::string::npos, c.state == JobState::on_its_way) << line;
    EXPECT_EQ(parse_json_line(line), record) << line;
  }
  // A line with result complete and no state reads as an ended, complete job.
  const std::optional<JobRecord> old = parse_json_line(
      R"({"bytes":5,"job":1,"printer":"p","records":null,"result":"complete","serials":[],"tickets":1,"time":"t"})");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->state, JobState::ended);
  EXPECT_TRUE(old->complete);
  // An unknown state, "not sent" with result complete, and "interrupted" with no result each make
  // a line damaged.
  for (const char* damaged : {R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"state":"lost","result":"failed"})",
                              R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"state":"not sent","result":"complete"})",
                              R"({"job":1,"time":"t","bytes":1,"tickets":1,"serials":[],"records":null,"state":"interrupted"})"}) {
    EXPECT_FALSE(parse_json_line(damaged)) << damaged;
  }
}

}  // namespace
}  // namespace karvel::joblog
