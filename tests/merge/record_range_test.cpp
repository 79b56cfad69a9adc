/*
 * Tests parse_record_range, which reads a --records value into a RecordRange of first and last
 * record numbers, and RecordRange::contains. The accepted forms are FIRST-LAST, a single N and an
 * open FIRST-. Refused text is compared by its full message and the bad_value kind.
 */
#include "merge/record_range.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel {
namespace {

// The last of a default RecordRange is the value an open end such as "5-" is expected to parse to,
// so the test does not have to name that value.
constexpr std::size_t open_end = RecordRange{}.last;

struct RangeCase {
  const char* name;
  const char* text;
  std::size_t first;
  std::size_t last;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RecordRangeParsing : public testing::TestWithParam<RangeCase> {};

TEST_P(RecordRangeParsing, GivesTheseBounds) {
  const Result<RecordRange> range = parse_record_range(GetParam().text);
  ASSERT_TRUE(range.ok()) << range.error().message;
  EXPECT_EQ(range->first, GetParam().first);
  EXPECT_EQ(range->last, GetParam().last);
}

// A single number gives equal first and last, the same bounds as "3-3".
INSTANTIATE_TEST_SUITE_P(Forms, RecordRangeParsing,
                         testing::Values(RangeCase{"span", "5-20", 5, 20}, RangeCase{"one", "7", 7, 7},
                                         RangeCase{"same_ends", "3-3", 3, 3},
                                         RangeCase{"open_ended", "5-", 5, open_end}));

struct BadRange {
  const char* name;
  const char* text;
  std::string message;
};
void PrintTo(const BadRange& c, std::ostream* os) { *os << c.name; }

class RecordRangeFault : public testing::TestWithParam<BadRange> {};

TEST_P(RecordRangeFault, SaysWhatIsWrong) {
  const Result<RecordRange> range = parse_record_range(GetParam().text);
  ASSERT_FALSE(range.ok()) << "accepted";
  EXPECT_EQ(range.error().message, GetParam().message);
  EXPECT_EQ(range.error().kind, ErrorKind::bad_value);
}

// The shared tail of every malformed message; the refused text goes between the quotes in front of
// it.
const std::string malformed = "': expected FIRST-LAST, FIRST- or N, records counted from 1";

// Records count from 1, so 0 is malformed, as are a missing start, a negative end, letters and a
// leading sign. A range whose last comes before its first gets its own "empty" message.
INSTANTIATE_TEST_SUITE_P(
    Forms, RecordRangeFault,
    testing::Values(BadRange{"empty", "", "malformed --records '" + malformed},
                    BadRange{"record_zero", "0-3", "malformed --records '0-3" + malformed},
                    BadRange{"no_start", "-3", "malformed --records '-3" + malformed},
                    BadRange{"negative_end", "2--3", "malformed --records '2--3" + malformed},
                    BadRange{"letters", "a-b", "malformed --records 'a-b" + malformed},
                    BadRange{"plus_sign", "+2", "malformed --records '+2" + malformed},
                    BadRange{"backwards", "9-2", "empty --records '9-2': the last record comes before the first"}));

// Both bounds are inclusive: 5 and 20 are in, and their outer neighbours 4 and 21 are out.
TEST(RecordRange, ContainsBothEnds) {
  RecordRange range{5, 20};
  EXPECT_FALSE(range.contains(4));
  EXPECT_TRUE(range.contains(5));
  EXPECT_TRUE(range.contains(20));
  EXPECT_FALSE(range.contains(21));
}

}  // namespace
}  // namespace karvel
