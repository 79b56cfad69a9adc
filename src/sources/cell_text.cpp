/*
 * Formats spreadsheet numbers and date serials as text. A date serial is turned into a day count
 * on the helpers' civil scale, with the 1900 system's extra leap day allowed for, and then
 * converted back to year, month and day.
 */
#include "sources/cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace karvel::sources {
namespace {

// Days from 0000-03-01 to the date, proleptic Gregorian (the usual civil
// count), and back.
long days_from_civil(long y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at a year's end: days_from_civil(2000, 3, 1)
  // gives 730485, five whole 400-year eras of 146097 days.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe);
}

void civil_from_days(long z, long& y, unsigned& m, unsigned& d) {
  // Inverse of days_from_civil; the era is floored for negative counts in the same way.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

}  // namespace

std::optional<std::string> number_text(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) return std::string("0");
  char text[64];
  const double size = std::fabs(value);
  // Fixed keeps everyday values in plain digits; with no precision given, both forms give the
  // shortest text that reads back exactly, so 0.1 stays "0.1".
  const auto format = size >= 1e-6 && size < 1e16 ? std::chars_format::fixed : std::chars_format::general;
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, format);
  if (written.ec != std::errc()) return std::nullopt;
  return std::string(text, written.ptr);
}

std::optional<std::string> number_text(std::string_view stored) {
  while (!stored.empty() && (stored.front() == ' ' || stored.front() == '+')) stored.remove_prefix(1);
  while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
  if (stored.empty()) return std::nullopt;
  double value = 0;
  const std::from_chars_result read = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  // Text left after the number means it was no number: "12abc" gives nullopt.
  if (read.ec != std::errc() || read.ptr != stored.data() + stored.size()) return std::nullopt;
  return number_text(value);
}

std::optional<std::string> serial_date_text(double serial, bool date1904) {
  // The bound keeps serial * 86400 well inside long long; years past 9999 are still refused after
  // conversion.
  if (!std::isfinite(serial) || serial < 0 || serial > 3e6) return std::nullopt;
  // Rounded to the second first, so a time a hair before midnight becomes the next day with no
  // time part.
  long long seconds = std::llround(serial * 86400.0);
  long long days = seconds / 86400;
  const long long of_day = seconds % 86400;
  long epoch;
  if (date1904) {
    epoch = days_from_civil(1904, 1, 1);
  } else {
    // Serial 60 is the 29 February 1900 that never was; before it, the
    // count starts a day later than after it.
    epoch = days_from_civil(1899, 12, 30);
    // Serial 1 is then 1900-01-01 and serial 59 is 1900-02-28; serial 61 is 1900-03-01 with no
    // shift.
    if (days < 60) epoch += 1;
    if (days == 60) days = 61;  // shown as 1 March, the nearest real day
  }
  long y;
  unsigned m, d;
  civil_from_days(epoch + static_cast<long>(days), y, m, d);
  if (y < 1 || y > 9999) return std::nullopt;
  char text[32];
  if (of_day == 0) {
    std::snprintf(text, sizeof text, "%04ld-%02u-%02u", y, m, d);
  } else {
    std::snprintf(text, sizeof text, "%04ld-%02u-%02uT%02lld:%02lld:%02lld", y, m, d, of_day / 3600, of_day / 60 % 60,
                  of_day % 60);
  }
  return std::string(text);
}

}  // namespace karvel::sources
