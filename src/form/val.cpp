/*
 * Reads numbers out of free text without failing. val scans the longest decimal prefix by hand,
 * lets std::from_chars convert it and settles out-of-range results itself; integer_value stops at
 * the first non-digit; the saturate helpers clamp conversions and sums at the type limits instead
 * of overflowing.
 */
#include "form/val.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace karvel {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only spaces and tabs are skipped; a leading newline or other blank makes the text read as 0.
std::size_t skip_blanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

// The power of ten of the leading significant digit of an unsigned decimal
// number such as "0.00012e-3" (-7); used only to tell overflow from
// underflow, so the exponent saturates instead of wrapping.
std::int64_t decimal_magnitude(std::string_view number) {
  std::size_t i = 0;
  std::int64_t magnitude = 0;
  bool found = false;
  std::int64_t integer_digits = 0;
  // Leading zeros don't count: "0012.5e1" has 2 integer digits, magnitude 1, and with the exponent
  // 2.
  for (; i < number.size() && is_digit(number[i]); ++i) {
    if (!found && number[i] != '0') found = true;
    if (found) ++integer_digits;
  }
  if (found) {
    magnitude = integer_digits - 1;
  } else if (i < number.size() && number[i] == '.') {
    std::int64_t position = 0;
    for (++i; i < number.size() && is_digit(number[i]); ++i) {
      ++position;
      if (number[i] != '0') {
        found = true;
        break;
      }
    }
    magnitude = -position;
  }
  // A number made only of zeros has no significant digit and reports 0.
  if (!found) return 0;
  while (i < number.size() && number[i] != 'e' && number[i] != 'E') ++i;
  if (i == number.size()) return magnitude;
  ++i;
  bool negative = i < number.size() && number[i] == '-';
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  std::int64_t exponent = 0;
  constexpr std::int64_t cap = std::int64_t{1} << 40;  // far beyond any double's range
  for (; i < number.size() && is_digit(number[i]); ++i) exponent = std::min(cap, exponent * 10 + (number[i] - '0'));
  return negative ? magnitude - exponent : magnitude + exponent;
}

}  // namespace

double val(std::string_view text) {
  std::size_t begin = skip_blanks(text);
  std::size_t i = begin;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  // A sign or point with no digit, such as "-.", reads as 0.
  if (digits == 0) return 0.0;
  // An exponent counts only when a digit follows it ("2e" is just 2).
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && is_digit(text[e])) {
      i = e;
      while (i < text.size() && is_digit(text[i])) ++i;
    }
  }
  std::string_view number = text.substr(begin, i - begin);
  bool negative = number.front() == '-';
  // Both signs are stripped because std::from_chars accepts no '+'; the sign is put back at the
  // end, so "-0" gives -0.0.
  if (number.front() == '+' || negative) number.remove_prefix(1);
  double value = 0.0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // std::from_chars leaves value untouched on this error, so the direction comes from the
  // magnitude: "1e400" (400) gives infinity, "1e-400" (-400) gives 0.
  if (ec == std::errc::result_out_of_range) {
    value = decimal_magnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc{}) {
    value = 0.0;
  }
  return negative ? -value : value;
}

std::int64_t integer_value(std::string_view text) {
  std::size_t i = skip_blanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    int digit = text[i] - '0';
    // Tests value * 10 + digit > limit without computing it: "-9223372036854775808" trips it on
    // the last digit and returns the int64 minimum directly.
    if (value > (limit - digit) / 10) {
      return negative ? std::numeric_limits<std::int64_t>::min() : limit;
    }
    value = value * 10 + digit;
  }
  // Negation is safe here: value never exceeds the int64 maximum.
  return negative ? -value : value;
}

std::int64_t saturate_to_int64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double bound = 9223372036854775808.0;
  if (value >= bound) return std::numeric_limits<std::int64_t>::max();
  if (value <= -bound) return std::numeric_limits<std::int64_t>::min();
  // Inside the bounds the cast truncates toward zero: -2.7 gives -2.
  return static_cast<std::int64_t>(value);
}

int saturate_to_int(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // Overflow needs both operands on one side of zero, so b's sign gives the direction: the int64
  // maximum plus 1 gives the int64 maximum.
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

}  // namespace karvel
