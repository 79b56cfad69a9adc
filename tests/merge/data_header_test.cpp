/*
 * Tests the data header: reading a header record of field names into a DataHeader, checking each
 * later record against it, and typing a record's values into a Form. at builds a record at a given
 * start line. fault_of turns a check result into its message or "no fault". header_of reads a
 * header the test expects to be valid. Faults are compared as whole messages, which name the line
 * and, where there is one, the column and its name.
 */
#include "merge/data_header.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace karvel {
namespace {

CsvRecord at(std::size_t line, std::vector<std::string> fields) { return CsvRecord{std::move(fields), line}; }

// Turns a check into one string, so each expectation compares a single value and a success reads
// as "no fault".
std::string fault_of(const Result<void>& checked) { return checked ? "no fault" : checked.error().message; }

DataHeader header_of(std::vector<std::string> names) {
  Result<DataHeader> header = DataHeader::read(at(1, std::move(names)));
  if (!header) ADD_FAILURE() << header.error().message;
  return std::move(header).value();
}

struct HeaderFault {
  const char* name;
  std::vector<std::string> header;
  std::string message;
};
void PrintTo(const HeaderFault& c, std::ostream* os) { *os << c.name; }

class DataHeaderFault : public testing::TestWithParam<HeaderFault> {};

TEST_P(DataHeaderFault, NamesLineAndColumn) {
  const Result<DataHeader> header = DataHeader::read(at(1, GetParam().header));
  ASSERT_FALSE(header.ok()) << "no fault";
  EXPECT_EQ(header.error().message, GetParam().message);
  EXPECT_EQ(header.error().line, 1u);
  EXPECT_EQ(header.error().kind, ErrorKind::bad_value);
}

// Names are matched by what they parse to, so msg[00] repeats msg[0]. A NUL byte is shown as \0 in
// the message. A trailing space is not trimmed: it makes the name malformed.
INSTANTIATE_TEST_SUITE_P(
    Names, DataHeaderFault,
    testing::Values(
        HeaderFault{"unknown", {"msg[0]", "colour"}, "line 1, column 2 (colour): unknown field 'colour'"},
        HeaderFault{"out_of_range", {"msg[19]"},
                    "line 1, column 1 (msg[19]): slot index out of range in 'msg[19]': slots are 0 to 18"},
        HeaderFault{"repeated", {"msg[0]", "copies", "msg[0]"},
                    "line 1, column 3 (msg[0]): repeats column 1 (msg[0])"},
        HeaderFault{"same_control_spelt_twice", {"msg[0]", "msg[00]"},
                    "line 1, column 2 (msg[00]): repeats column 1 (msg[0])"},
        HeaderFault{"nul_in_a_name", {std::string("msg\0[0]", 7)},
                    "line 1, column 1 (msg\\0[0]): unknown field 'msg\\0' in 'msg\\0[0]'"},
        HeaderFault{"trailing_space", {"msg[0] "},
                    "line 1, column 1 (msg[0] ): malformed field name 'msg[0] ': expected NAME[SLOT], e.g. msg[3]"}));

TEST(DataHeader, ChecksTheFieldCount) {
  const DataHeader header = header_of({"msg[0]", "copies"});
  // Too few and too many fields both fail, and the message carries the record's own line, 7, and
  // the two counts.
  EXPECT_EQ(fault_of(header.check(at(7, {"a"}))), "line 7: the record has 1 fields, the header 2");
  EXPECT_EQ(fault_of(header.check(at(7, {"a", "2", "x"}))), "line 7: the record has 3 fields, the header 2");
  EXPECT_EQ(fault_of(header.check(at(7, {"a", "2"}))), "no fault");
}

TEST(DataHeader, ChecksSliderPositions) {
  const DataHeader header = header_of({"msg[0]", "row[0]", "column[0]"});
  // Only the row and column slots are checked for whole numbers. An empty msg passes, and -5
  // passes as a row because the check asks for nothing beyond a whole number.
  EXPECT_EQ(fault_of(header.check(at(3, {"a", "10", "x"}))),
            "line 3, column 3 (column[0]): not a slider position 'x': expected a whole number");
  EXPECT_EQ(fault_of(header.check(at(3, {"a", "", "1"}))),
            "line 3, column 2 (row[0]): not a slider position '': expected a whole number");
  // Other values are taken as typed, as the controls take them.
  EXPECT_EQ(fault_of(header.check(at(3, {"", "-5", "0"}))), "no fault");
}

// As --set refuses them: the pass would make fewer copies than asked.
TEST(DataHeader, RefusesMoreCopiesThanAJobHolds) {
  const DataHeader header = header_of({"msg[0]", "copies"});
  // Each value is over the cap of 100000, whether it is written in exponent form or as plain
  // digits; the cap itself is accepted.
  for (const char* copies : {"1e9", "200000", "100001"}) {
    EXPECT_EQ(fault_of(header.check(at(4, {"a", copies}), 3)),
              std::string("line 4, column 2 (copies): record 3: copies '") + copies +
                  "' is more than the 100000 a job can hold: nothing written");
  }
  EXPECT_EQ(fault_of(header.check(at(4, {"a", "100000"}), 3)), "no fault");
}

// A copies value that makes no ticket would send an empty job: refused as
// the cap is. A fraction is the pass's whole part, as in the window.
TEST(DataHeader, RefusesCopiesThatMakeNoTicket) {
  const DataHeader header = header_of({"msg[0]", "copies"});
  // Values that give no ticket: negative, not a number, empty, hexadecimal, zero, a fraction below
  // 1, and a lone space.
  for (const char* copies : {"-1", "abc", "", "0x10", "0", "0.5", " "}) {
    SCOPED_TRACE(copies);
    EXPECT_EQ(fault_of(header.check(at(4, {"a", copies}), 3)),
              std::string("line 4, column 2 (copies): record 3: copies '") + copies +
                  "' makes no ticket: give a number of copies from 1 to 100000: nothing written");
  }
  // A fraction counts by its whole part, so 2.7 gives 2 copies and passes; 1 and 100000 are the
  // two ends of the accepted range.
  for (const char* copies : {"1", "2.7", "100000"}) EXPECT_EQ(fault_of(header.check(at(4, {"a", copies}), 3)), "no fault");
}

TEST(DataHeader, TypesInColumnOrder) {
  Form form;
  const DataHeader header = header_of({"dpi", "row[0]", "copies", "msg[18]"});
  // The resolution rule raises the row limit before the row is typed.
  header.type_into(form, at(2, {"300", "900", "4", "last slot"}));
  // The row holds 900 only because dpi comes earlier in the header; the header's column order is
  // the order of typing.
  EXPECT_EQ(form.slot(0).row.value(), 900);
  EXPECT_EQ(form.setting(Setting::copies), "4");
  EXPECT_EQ(form.slot(18).msg, "last slot");
}

}  // namespace
}  // namespace karvel
