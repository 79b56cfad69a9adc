/*
 * Parses the --records option into an inclusive RecordRange of 1-based record numbers. With no
 * dash the text is a single record. Otherwise the part before the dash is the first record, and
 * the part after it, if present, is the last. When the last part is absent, last keeps its
 * default, the largest size_t.
 */
#include "merge/record_range.h"

#include <charconv>
#include <string>

namespace karvel {
namespace {

Result<std::size_t> record_number(std::string_view digits, std::string_view text) {
  std::size_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Refuses an empty part, a sign or other non-digit, overflow, trailing text such as the second
  // dash of "5-6-7", and 0.
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || value == 0) {
    return Error{ErrorKind::bad_value, "malformed --records '" + std::string(text) +
                                           "': expected FIRST-LAST, FIRST- or N, records counted from 1"};
  }
  return value;
}

}  // namespace

Result<RecordRange> parse_record_range(std::string_view text) {
  std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    const Result<std::size_t> only = record_number(text, text);
    if (!only) return only.error();
    return RecordRange{*only, *only};
  }
  RecordRange range;
  const Result<std::size_t> first = record_number(text.substr(0, dash), text);
  if (!first) return first.error();
  range.first = *first;
  if (dash + 1 < text.size()) {
    const Result<std::size_t> last = record_number(text.substr(dash + 1), text);
    if (!last) return last.error();
    range.last = *last;
  }
  // "20-5" is refused here; "5-5" is one record.
  if (range.last < range.first) {
    return Error{ErrorKind::bad_value,
                 "empty --records '" + std::string(text) + "': the last record comes before the first"};
  }
  return range;
}

}  // namespace karvel
