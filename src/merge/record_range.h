#pragma once
// Which records of a data source are printed: "5-20" (1-based, both ends
// included), "7" (one record) or "5-" (from the fifth to the last).

#include <cstddef>
#include <limits>
#include <string_view>

#include "error/result.h"

namespace karvel {

struct RecordRange {
  std::size_t first = 1;
  std::size_t last = std::numeric_limits<std::size_t>::max();

  bool contains(std::size_t number) const { return number >= first && number <= last; }
};

// An error of kind bad_value for anything else, a record 0, or a range
// whose end comes before its start.
Result<RecordRange> parse_record_range(std::string_view text);

}  // namespace karvel
