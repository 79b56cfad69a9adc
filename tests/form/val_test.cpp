/*
 * Checks the number readers. val reads the longest leading decimal number, with optional blanks,
 * sign, point and exponent; it gives 0 when no number starts the text and an infinity when a
 * double overflows. integer_value reads only a leading whole number and saturates at the int64
 * limits. saturate_to_int64 and saturate_to_int truncate toward zero and saturate, with NaN giving
 * 0, and saturating_add stops at the int64 limits.
 */
#include "form/val.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace karvel {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr int int_max = std::numeric_limits<int>::max();
constexpr int int_min = std::numeric_limits<int>::min();

// Four hundred digits carry a number past the largest double, about 1.8e308, or below its
// smallest.
const std::string four_hundred_zeros(400, '0');

TEST(Val, ReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* name;
    std::string text;
    double expected;
  };
  // The last cases are traced as follows. 1 followed by 400 zeros is 1e400, and with e-399 it must
  // give 10. 1e-401 with e400 gives 0.1, but with e5 it is still below any double and gives 0.
  const Case cases[] = {
      {"whole number", "42", 42},
      {"leading blanks", "  7", 7},
      {"leading tab", "\t9", 9},
      {"fraction before a marker", "12.5~", 12.5},
      {"leading point", ".5", 0.5},
      {"trailing point", "3.", 3},
      {"negative", "-3.25", -3.25},
      {"plus sign", "+8", 8},
      {"exponent", "1e3", 1000},
      {"negative exponent", "25E-1", 2.5},
      {"exponent without digits is not one", "2e", 2},
      {"exponent sign without digits", "2e+x", 2},
      {"second point ends the number", "1.2.3", 1.2},
      {"comma ends the number", "1,5", 1},
      {"letters", "abc", 0},
      {"empty", "", 0},
      {"sign alone", "-", 0},
      {"point alone", ".", 0},
      {"sign and point", "-.e5", 0},
      {"two signs", "--1", 0},
      {"nan is a word", "nan", 0},
      {"inf is a word", "inf", 0},
      {"hexadecimal prefix", "&h10", 0},
      {"huge exponent", "1e999", inf},
      {"huge negative", "-1e999", -inf},
      {"exponent beyond any integer", "1e99999999999999999999999", inf},
      {"tiny exponent", "1e-999", 0},
      {"four hundred digits", "1" + four_hundred_zeros, inf},
      {"four hundred zeros after the point", "0." + four_hundred_zeros + "1", 0},
      {"tiny mantissa with a small exponent", "0." + four_hundred_zeros + "1e5", 0},
      {"tiny mantissa brought back into range", "0." + four_hundred_zeros + "1e400", 0.1},
      {"huge mantissa brought back into range", "1" + four_hundred_zeros + "e-399", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = val(c.text);
    // Infinities are compared exactly, and finite values within a few units in the last place.
    if (std::isinf(c.expected)) {
      EXPECT_EQ(value, c.expected);
    } else {
      EXPECT_DOUBLE_EQ(value, c.expected);
    }
  }
}

TEST(IntegerValue, ReadsTheLeadingWholeNumberAndSaturates) {
  struct Case {
    const char* name;
    std::string text;
    std::int64_t expected;
  };
  // The exponent is not read, so "1e3" gives 1, and one past the int64 maximum saturates rather
  // than wrapping.
  const Case cases[] = {
      {"whole number", "500", 500},
      {"fraction cut off", "12.5", 12},
      {"negative with trailing text", "-7x", -7},
      {"leading zeros", "0042", 42},
      {"leading blanks", "  3", 3},
      {"plus sign", "+3", 3},
      {"exponent is not read", "1e3", 1},
      {"letters", "ABC", 0},
      {"empty", "", 0},
      {"sign alone", "-", 0},
      {"largest", "9223372036854775807", int64_max},
      {"one past the largest", "9223372036854775808", int64_max},
      {"smallest", "-9223372036854775808", int64_min},
      {"far below the smallest", "-99999999999999999999", int64_min},
      {"four hundred digits", "1" + four_hundred_zeros, int64_max},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(integer_value(c.text), c.expected);
  }
}

TEST(Saturation, FloatingPointToIntegerTruncatesAndSaturates) {
  struct Case {
    const char* name;
    double value;
    std::int64_t as_int64;
    int as_int;
  };
  // -0.5 truncates to 0, 3e9 fits an int64 but not an int, and 2^63 is one past the int64 maximum,
  // so it saturates.
  const Case cases[] = {
      {"positive fraction", 2.9, 2, 2},
      {"negative fraction", -2.9, -2, -2},
      {"negative half", -0.5, 0, 0},
      {"beyond int", 3e9, 3000000000, int_max},
      {"below int", -3e9, -3000000000, int_min},
      {"two to the 63rd", 9223372036854775808.0, int64_max, int_max},
      {"huge", 1e300, int64_max, int_max},
      {"infinity", inf, int64_max, int_max},
      {"minus infinity", -inf, int64_min, int_min},
      {"not a number", std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(saturate_to_int64(c.value), c.as_int64);
    EXPECT_EQ(saturate_to_int(c.value), c.as_int);
  }
}

TEST(Saturation, AdditionStopsAtTheLimits) {
  EXPECT_EQ(saturating_add(5, -7), -2);
  EXPECT_EQ(saturating_add(int64_max, 1), int64_max);
  EXPECT_EQ(saturating_add(int64_min, -1), int64_min);
  // Mixed signs cannot overflow, so the smallest plus the largest gives exactly -1.
  EXPECT_EQ(saturating_add(int64_min, int64_max), -1);
}

}  // namespace
}  // namespace karvel
