#include "merge/record_range.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace karvel {
namespace {

std::size_t record_number(std::string_view digits, std::string_view text) {
  std::size_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || value == 0) {
    throw std::invalid_argument("malformed --records '" + std::string(text) +
                                "': expected FIRST-LAST, FIRST- or N, records counted from 1");
  }
  return value;
}

}  // namespace

RecordRange parse_record_range(std::string_view text) {
  std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    std::size_t only = record_number(text, text);
    return {only, only};
  }
  RecordRange range;
  range.first = record_number(text.substr(0, dash), text);
  if (dash + 1 < text.size()) range.last = record_number(text.substr(dash + 1), text);
  if (range.last < range.first) {
    throw std::invalid_argument("empty --records '" + std::string(text) + "': the last record comes before the first");
  }
  return range;
}

}  // namespace karvel
