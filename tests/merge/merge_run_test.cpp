#include "merge/merge_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "pass/advance_increments.h"
#include "pass/paint_pass.h"
#include "form/startup_defaults.h"

namespace karvel {
namespace {

using Values = std::vector<std::pair<SlotField, std::string>>;

// The form every run starts from: the bare limits, a counter in slot 2
// (500 up by 5) that no record sets, and a non-ASCII-friendly font in slot 1.
Form start_form() {
  Form form;
  form.skip = 1;
  apply_startup_limits(form);
  form.skip = 0;
  form.set_row(0, 10);
  form.set_text(SlotField::font, 1, "F13");
  form.set_text(SlotField::msg, 2, "500");
  form.set_text(SlotField::inc, 2, "5");
  form.lose_focus(SlotField::inc, 2);
  form.set_text(SlotField::msg, 4, "1000~");
  return form;
}

struct Row {
  std::string msg0, msg1, copies, msg3, inc3;
};

// Quoting, embedded line breaks (LF and CRLF), UTF-8 (a trailing "ë" that
// the F2 slot's guard takes off, a "€" the F13 slot keeps), per-record copies
// and a record-set counter in slot 3.
const std::string data =
    "\xEF\xBB\xBFmsg[0],msg[1],copies,msg[3],inc[3]\r\n"
    "\"Smith, \"\"Jo\"\"\",\"Line one\nLine two\",3,7,2\r\n"
    "Zo\xC3\xAB,\xE2\x82\xAC at the start,1,40,1\r\n"
    "\r\n"
    "a,\"b\r\nc\",2,0,-1\r\n";
const std::vector<Row> rows = {
    {"Smith, \"Jo\"", "Line one\nLine two", "3", "7", "2"},
    {"Zo\xC3\xAB", "\xE2\x82\xAC at the start", "1", "40", "1"},
    {"a", "b\r\nc", "2", "0", "-1"},
};

// The operator's way, on the form's own setters: type the record, print,
// let the increments advance, type the next.
std::string by_hand(const std::vector<std::size_t>& numbers) {
  Form form = start_form();
  std::string job;
  for (std::size_t number : numbers) {
    const Row& row = rows[number - 1];
    for (auto [field, slot, value] :
         {std::tuple{SlotField::msg, 0, row.msg0}, std::tuple{SlotField::msg, 1, row.msg1}}) {
      form.set_text(field, slot, value);
      form.lose_focus(field, slot);
    }
    form.set_setting(Setting::copies, row.copies);
    form.lose_focus(Setting::copies);
    form.set_text(SlotField::msg, 3, row.msg3);
    form.set_text(SlotField::inc, 3, row.inc3);
    form.lose_focus(SlotField::inc, 3);
    job += paint_pass(form).print_info;
    advance_increments(form);
  }
  return job;
}

std::string merged(const RecordRange& range, std::vector<std::size_t>* numbers = nullptr) {
  Form form = start_form();
  std::istringstream in(data);
  std::string job;
  const Result<void> done = merge_records(form, in, range, false, [&](const MergedRecord& record) {
    job += record.print_info;
    if (numbers) numbers->push_back(record.number);
  });
  EXPECT_TRUE(done.ok()) << done.error().message;
  return job;
}

TEST(MergeRun, EqualsTypingEachRecordByHand) {
  std::vector<std::size_t> numbers;
  std::string job = merged({}, &numbers);
  EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(job, by_hand({1, 2, 3}));
}

TEST(MergeRun, SkippedRecordsAdvanceNothing) {
  EXPECT_EQ(merged({2, 3}), by_hand({2, 3}));
  EXPECT_EQ(merged({3, 3}), by_hand({3}));
}

std::vector<std::string> copies_of(const std::string& job) {
  std::vector<std::string> copies;
  for (std::size_t start = 0, end; (end = job.find("<p>", start)) != std::string::npos; start = end + 3) {
    copies.push_back(job.substr(start, end - start));
  }
  return copies;
}

bool prints(const std::string& copy, const std::string& slot_text) { return copy.find(slot_text) != std::string::npos; }

// Written out once, so the rule is plain: slot 2 (set by no record) goes
// on one step past the last number the record before printed, so the run
// never prints a number twice; slot 3 starts from each record's value;
// the "~" serial of slot 4 counts from its field on every job.
TEST(MergeRun, CountersContinueUnlessTheRecordTypesThem) {
  std::vector<std::string> copies = copies_of(merged({}));
  ASSERT_EQ(copies.size(), 6u);
  const char* slot2[] = {"500", "505", "510", "515", "520", "525"};
  const char* slot3[] = {"7", "9", "11", "40", "0", "-1"};
  const char* slot4[] = {"1000", "1001", "1002", "1000", "1000", "1001"};
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE("copy " + std::to_string(i));
    EXPECT_TRUE(prints(copies[i], "<RC0,0><F2><SD1>" + std::string(slot2[i]) + "<RC0,0><SD1>" + slot3[i] +
                                      "<RC0,0><SD1>" + slot4[i] + "<RC0,0>"))
        << copies[i];
  }
  EXPECT_TRUE(prints(copies[3], "<RC10,0><F2><SD1>Zo<RC0,0><F13><SD1>\xE2\x82\xAC at the start"));
  EXPECT_TRUE(prints(copies[0], "Smith, \"Jo\"<RC0,0><F13><SD1>Line one\nLine two"));
}

TEST(MergeRun, CheckCountsTheRecords) {
  std::istringstream in(data);
  const Result<std::size_t> count = check_data(in);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, 3u);
}

struct SourceFault {
  const char* name;
  std::string bytes;
  std::string message;
  std::size_t line;
  ErrorKind kind;
};
void PrintTo(const SourceFault& c, std::ostream* os) { *os << c.name; }

class MergeFault : public testing::TestWithParam<SourceFault> {};

TEST_P(MergeFault, CheckAndMergeStopAtTheSameFault) {
  std::istringstream first(GetParam().bytes);
  const Result<std::size_t> checked = check_data(first);
  ASSERT_FALSE(checked.ok()) << "check accepted it";
  EXPECT_EQ(checked.error().message, GetParam().message);
  EXPECT_EQ(checked.error().line, GetParam().line);
  EXPECT_EQ(checked.error().kind, GetParam().kind);
  Form form = start_form();
  std::istringstream second(GetParam().bytes);
  const Result<void> merged = merge_records(form, second, {}, false, [](const MergedRecord&) {});
  ASSERT_FALSE(merged.ok()) << "merge accepted it";
  EXPECT_EQ(merged.error().message, GetParam().message);
  EXPECT_EQ(merged.error().line, GetParam().line);
  EXPECT_EQ(merged.error().kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, MergeFault,
    testing::Values(SourceFault{"no_header", "", "line 1: no header line naming the fields", 1,
                                ErrorKind::malformed},
                    SourceFault{"blank_file", "\r\n\n", "line 1: no header line naming the fields", 1,
                                ErrorKind::malformed},
                    SourceFault{"short_record", "msg[0],copies\nA,1\n\nB\n",
                                "line 4: the record has 1 fields, the header 2", 4, ErrorKind::malformed},
                    SourceFault{"bad_row", "row[0]\n5\n1.5\n",
                                "line 3, column 1 (row[0]): not a slider position '1.5': expected a whole number", 3,
                                ErrorKind::bad_value},
                    SourceFault{"bad_row_cr_line_ends", "row[0]\r5\r1.5\r",
                                "line 3, column 1 (row[0]): not a slider position '1.5': expected a whole number", 3,
                                ErrorKind::bad_value},
                    SourceFault{"bad_row_mixed_line_ends", "row[0]\r\n5\r\r1\n1.5\r\n",
                                "line 5, column 1 (row[0]): not a slider position '1.5': expected a whole number", 5,
                                ErrorKind::bad_value},
                    SourceFault{"header_only", "\nmsg[0],copies\r\n",
                                "line 2: no records: the data holds a header line and nothing after it", 2,
                                ErrorKind::malformed},
                    SourceFault{"copies_past_the_cap", "msg[0],copies\nA,1\nB,1e9\n",
                                "line 3, column 2 (copies): record 2: copies '1e9' is more than the 100000 a job "
                                "can hold: nothing written",
                                3, ErrorKind::bad_value}));

// Whether the fault is found at the end of the source or in the middle of
// what the reader took in with the records before it.
TEST(MergeRun, RecordsBeforeAFaultAreEmitted) {
  for (const char* source : {"msg[0]\nA\nB\n\"C\n", "msg[0]\nA\nB\nC\"D\nE\n", "msg[0]\nA\nB\nC\xE9\nE\n"}) {
    Form form = start_form();
    std::istringstream in(source);
    std::vector<std::size_t> numbers;
    EXPECT_FALSE(merge_records(form, in, {}, false, [&](const MergedRecord& r) { numbers.push_back(r.number); }).ok());
    EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2})) << source;
  }
}

// A record whose job would pass the print limit is refused, not cut.
TEST(MergeRun, RefusesARecordWhoseJobWouldBeCut) {
  Form form = start_form();
  std::istringstream in("msg[0],copies\nsmall,1\nbig,100\n");
  std::vector<std::size_t> numbers;
  const Result<void> merged =
      merge_records(form, in, {}, false, [&](const MergedRecord& r) { numbers.push_back(r.number); }, 4096);
  ASSERT_FALSE(merged.ok());
  EXPECT_EQ(merged.error().message, "line 3: record 2: the print text would pass 4096 bytes: 84 copies left out");
  EXPECT_EQ(merged.error().kind, ErrorKind::too_large);
  EXPECT_EQ(numbers, (std::vector<std::size_t>{1}));
}

}  // namespace
}  // namespace karvel
