#include "merge/data_header.h"

#include <algorithm>
#include <stdexcept>

#include "merge/data_error.h"

namespace karvel {

DataHeader::DataHeader(const CsvRecord& header) : names_(header.fields) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string& name = names_[i];
    try {
      columns_.push_back(parse_field_name(name));
    } catch (const std::invalid_argument& e) {
      throw DataError(header.line, i + 1, name, e.what());
    }
    // Two columns for one control would leave the later one's value in it
    // silently; the source is more likely wrong than meant.
    auto first = std::find(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(i), name);
    if (first != names_.begin() + static_cast<std::ptrdiff_t>(i)) {
      throw DataError(header.line, i + 1, name,
                      "repeats column " + std::to_string(first - names_.begin() + 1));
    }
  }
}

void DataHeader::check(const CsvRecord& record) const {
  if (record.fields.size() != columns_.size()) {
    throw DataError(record.line, "the record has " + std::to_string(record.fields.size()) + " fields, the header " +
                                     std::to_string(columns_.size()));
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    int position = 0;
    if (takes_whole_number(columns_[i]) && !parse_whole_number(record.fields[i], position)) {
      throw DataError(record.line, i + 1, names_[i],
                      "not a slider position '" + record.fields[i] + "': expected a whole number");
    }
  }
}

void DataHeader::type_into(Form& form, const CsvRecord& record) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) type_value(form, columns_[i], record.fields[i]);
}

}  // namespace karvel
