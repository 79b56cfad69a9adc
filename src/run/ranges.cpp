/*
 * Turns comma-separated "N" or "N-M" items into ticket ranges, merges ranges that touch or
 * overlap, and writes ranges back in the same notation. Parsing stops at the first bad item, and
 * that item is named in the error.
 */
#include "run/ranges.h"

#include <algorithm>
#include <charconv>

namespace karvel::run {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool read_number(std::string_view s, std::uint64_t& out) {
  s = trimmed(s);
  // At most 18 digits keeps every number below 10^18, inside uint64. A sign, inner spaces and zero
  // are all refused.
  if (s.empty() || s.size() > 18) return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc{} && end == s.data() + s.size() && out >= 1;
}

}  // namespace

Result<std::vector<TicketRange>> parse_ranges(std::string_view text) {
  std::vector<TicketRange> ranges;
  if (trimmed(text).empty()) return ranges;
  std::size_t pos = 0;
  // Looping up to and including the end lets a trailing comma give an empty last item, which
  // fails, so "1-3," is an error. For "1-20,35" the items are "1-20" then "35".
  while (pos <= text.size()) {
    const std::size_t comma = std::min(text.find(',', pos), text.size());
    const std::string_view item = text.substr(pos, comma - pos);
    const std::size_t dash = item.find('-');
    TicketRange range;
    bool ok = false;
    if (dash == std::string_view::npos) {
      ok = read_number(item, range.first);
      range.last = range.first;
    } else {
      ok = read_number(item.substr(0, dash), range.first) && read_number(item.substr(dash + 1), range.last) &&
           range.first <= range.last;
    }
    if (!ok) {
      return Error{ErrorKind::bad_value,
                   "bad ticket range '" + std::string(trimmed(item)) + "': expected N or N-M, numbers from 1"};
    }
    ranges.push_back(range);
    pos = comma + 1;
  }
  return ranges;
}

std::vector<TicketRange> joined(std::vector<TicketRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const TicketRange& a, const TicketRange& b) { return a.first < b.first; });
  std::vector<TicketRange> out;
  for (const TicketRange& r : ranges) {
    // Touching ranges merge as well as overlapping ones: 4, 1-3 and 5-7 sort and become 1-7.
    if (!out.empty() && r.first <= out.back().last + 1) {
      out.back().last = std::max(out.back().last, r.last);
    } else {
      out.push_back(r);
    }
  }
  return out;
}

std::string ranges_text(const std::vector<TicketRange>& ranges) {
  std::string text;
  for (const TicketRange& r : ranges) {
    if (!text.empty()) text += ",";
    text += std::to_string(r.first);
    if (r.last != r.first) text += "-" + std::to_string(r.last);
  }
  return text;
}

}  // namespace karvel::run
