#include "merge/data_header.h"

#include <algorithm>
#include <stdexcept>

#include "form/copies.h"
#include "form/val.h"
#include "merge/data_error.h"

namespace karvel {

DataHeader::DataHeader(const CsvRecord& header) : names_(header.fields) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string& name = names_[i];
    try {
      // No control's name holds a control character; the message shows it escaped.
      columns_.push_back(parse_field_name(shown_name(name)));
    } catch (const std::invalid_argument& e) {
      throw DataError(header.line, i + 1, name, e.what());
    }
    // Two columns for one control would leave the later one's value in it
    // silently; the source is more likely wrong than meant. Names are
    // compared by the control they reach: "msg[0]" and "msg[00]" are one.
    auto first = std::find(columns_.begin(), columns_.end() - 1, columns_.back());
    if (first != columns_.end() - 1) {
      throw DataError(header.line, i + 1, name, "repeats column " + std::to_string(first - columns_.begin() + 1) +
                                                    " (" + names_[static_cast<std::size_t>(first - columns_.begin())] +
                                                    ")");
    }
  }
}

void DataHeader::check(const CsvRecord& record, std::size_t number) const {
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
    // As for --set: the pass would make fewer copies than asked.
    if (columns_[i] == FieldTarget{Setting::copies} && val(record.fields[i]) >= static_cast<double>(max_copies) + 1) {
      throw DataError(record.line, i + 1, names_[i],
                      (number > 0 ? "record " + std::to_string(number) + ": " : std::string()) + "copies '" +
                          record.fields[i] + "' is more than the " +
                          std::to_string(max_copies) + " a job can hold: nothing written");
    }
  }
}

void DataHeader::type_into(Form& form, const CsvRecord& record) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) type_value(form, columns_[i], record.fields[i]);
}

}  // namespace karvel
