#pragma once
// Ranges of ticket numbers as an operator types them and a status shows
// them: "1-20,35,40-41".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"

namespace karvel::run {

struct TicketRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t size() const { return last - first + 1; }
  bool operator==(const TicketRange&) const = default;
};

// "N" or "N-M" (N ≤ M, from 1), comma-separated; spaces around items are
// allowed. Empty text is no range.
Result<std::vector<TicketRange>> parse_ranges(std::string_view text);

// Sorted, with touching and overlapping ranges joined.
std::vector<TicketRange> joined(std::vector<TicketRange> ranges);

std::string ranges_text(const std::vector<TicketRange>& ranges);

}  // namespace karvel::run
