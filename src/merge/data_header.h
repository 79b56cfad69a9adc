#pragma once
// The header of a data source: one control of the form per column, named
// as `karvel --set` names it ("msg[3]", "inc[0]", "copies"). A record's
// values are typed into those controls in column order, each control left
// afterwards, so the change rules fire as for the operator's typing.

#include <string>
#include <vector>

#include "error/result.h"
#include "form/form.h"
#include "merge/csv_reader.h"
#include "merge/field_target.h"

namespace karvel {

class DataHeader {
 public:
  // The header `header` names, or the fault naming the column of an
  // unknown, malformed or repeated name.
  static Result<DataHeader> read(const CsvRecord& header);

  // A fault when the record has another number of fields than the header,
  // or one naming the column whose value the control cannot take (a row or
  // column that is not a whole number, more copies than a job holds).
  // `number` counts records from 1, for the message (0: not known).
  Result<void> check(const CsvRecord& record, std::size_t number = 0) const;

  // Types a checked record into the form.
  void type_into(Form& form, const CsvRecord& record) const;

  const std::vector<FieldTarget>& columns() const { return columns_; }
  // Each column's name as the header gives it ("msg[3]").
  const std::vector<std::string>& names() const { return names_; }

 private:
  DataHeader() = default;

  std::vector<std::string> names_;
  std::vector<FieldTarget> columns_;
};

}  // namespace karvel
