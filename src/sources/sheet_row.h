#pragma once
// A sheet's row as a merge record: cells placed by their column, the empty
// ones between filled in, the empty ones after the last value left out (a
// sheet has no end of line; a CSV line's trailing commas do not count
// either, as the header's width does). A record narrower than the header
// is filled out to it; a wider one is refused by the header's check.

#include <cstddef>
#include <string>
#include <vector>

#include "error/result.h"
#include "merge/record_source.h"

namespace karvel::sources {

// The widest sheet the readers take.
inline constexpr std::size_t most_columns = 16384;
// The longest sheet: row numbers past this are refused.
inline constexpr std::size_t most_rows = std::size_t{1} << 24;

class SheetRow {
 public:
  // Places `value` in the 0-based `column`, `repeat` times. A column left
  // of one already placed, or past the widest sheet, is a fault.
  Result<void> place(std::size_t column, std::string value, std::size_t repeat = 1);
  // Leaves `count` columns empty.
  void skip(std::size_t count) { next_ += count; }
  std::size_t next_column() const { return next_; }

  bool blank() const { return fields_.empty(); }
  // The record, at least `width` fields wide; the row starts afresh.
  CsvRecord take(std::size_t row, std::size_t width);
  void clear();

 private:
  std::vector<std::string> fields_;
  std::size_t next_ = 0;  // the column after the last one placed or skipped
};

}  // namespace karvel::sources
