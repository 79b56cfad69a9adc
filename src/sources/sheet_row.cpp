/*
 * Builds a row's fields from cells given left to right. place pads any gap before a value with
 * empty fields, and take hands the fields over as a record and resets the row for the next one.
 */
#include "sources/sheet_row.h"

namespace karvel::sources {

Result<void> SheetRow::place(std::size_t column, std::string value, std::size_t repeat) {
  if (column < next_) return Error{ErrorKind::malformed, "cells out of order"};
  // The second test subtracts instead of adding, so column + repeat cannot overflow: column 16380
  // with repeat 5 gives 5 > 4, and is refused.
  if (column >= most_columns || repeat > most_columns - column) {
    return Error{ErrorKind::too_large, "more than " + std::to_string(most_columns) + " columns"};
  }
  next_ = column + repeat;
  // An empty value only moves next_, so trailing empty cells never become fields; a later value
  // fills the gap through the resize below.
  if (value.empty()) return {};
  fields_.resize(column);
  for (std::size_t i = 1; i < repeat; ++i) fields_.push_back(value);
  fields_.push_back(std::move(value));
  return {};
}

CsvRecord SheetRow::take(std::size_t row, std::size_t width) {
  CsvRecord record;
  record.fields = std::move(fields_);
  if (record.fields.size() < width) record.fields.resize(width);
  record.line = row;
  record.unit = "row";
  clear();
  return record;
}

void SheetRow::clear() {
  fields_.clear();
  next_ = 0;
}

}  // namespace karvel::sources
