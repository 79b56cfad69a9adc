#include "merge/data_header.h"

#include <algorithm>

#include "form/copies.h"
#include "form/val.h"
#include "merge/data_fault.h"

namespace karvel {

Result<DataHeader> DataHeader::read(const CsvRecord& header) {
  DataHeader read;
  read.names_ = header.fields;
  const std::vector<std::string>& names = read.names_;
  std::vector<FieldTarget>& columns = read.columns_;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // No control's name holds a control character; the message shows it escaped.
    Result<FieldTarget> target = parse_field_name(shown_name(name));
    if (!target) return column_fault(header.line, i + 1, name, target.error().message, header.unit);
    columns.push_back(*target);
    // Two columns for one control would leave the later one's value in it
    // silently; the source is more likely wrong than meant. Names are
    // compared by the control they reach: "msg[0]" and "msg[00]" are one.
    auto first = std::find(columns.begin(), columns.end() - 1, columns.back());
    if (first != columns.end() - 1) {
      const auto repeated = static_cast<std::size_t>(first - columns.begin());
      return column_fault(header.line, i + 1, name,
                          "repeats column " + std::to_string(repeated + 1) + " (" + names[repeated] + ")",
                          header.unit);
    }
  }
  return read;
}

Result<void> DataHeader::check(const CsvRecord& record, std::size_t number) const {
  if (record.fields.size() != columns_.size()) {
    return line_fault(record.line, "the record has " + std::to_string(record.fields.size()) + " fields, the header " +
                                       std::to_string(columns_.size()),
                      ErrorKind::malformed, record.unit);
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    int position = 0;
    if (takes_whole_number(columns_[i]) && !parse_whole_number(record.fields[i], position)) {
      return column_fault(record.line, i + 1, names_[i],
                          "not a slider position '" + record.fields[i] + "': expected a whole number", record.unit);
    }
    // As for --set: the pass would make no copy, or fewer than asked.
    if (columns_[i] == FieldTarget{Setting::copies}) {
      if (std::optional<std::string> fault = copies_fault(record.fields[i])) {
        return column_fault(record.line, i + 1, names_[i],
                            (number > 0 ? "record " + std::to_string(number) + ": " : std::string()) + *fault +
                                ": nothing written",
                            record.unit);
      }
    }
  }
  return {};
}

void DataHeader::type_into(Form& form, const CsvRecord& record) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) type_value(form, columns_[i], record.fields[i]);
}

}  // namespace karvel
