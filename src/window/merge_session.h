#pragma once
// A data source opened in the window: its header and every record, checked
// once when it is opened, and which record the form shows. Stepping types
// the record's values into the form through the same setters as `--set`,
// so its change rules fire as for the operator's typing.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "error/result.h"
#include "form/form.h"
#include "merge/csv_reader.h"
#include "merge/data_header.h"
#include "merge/record_source.h"

namespace karvel {

class MergeSession {
 public:
  // The session over `bytes`, or the first fault in the source: a fault in
  // a record, a source without a header or without a record below it.
  static Result<std::unique_ptr<MergeSession>> open(const std::string& bytes);
  // The same over any source (src/sources), read through here.
  static Result<std::unique_ptr<MergeSession>> open(RecordSource& source);

  std::size_t count() const { return records_.size(); }
  std::size_t current() const { return current_; }  // 1-based

  // Moves to record `number`, kept within 1 to count().
  void moveTo(std::size_t number);

  // Types the current record into `form` and notes what the controls it
  // sets hold afterwards (the change rules may have had their say).
  void typeCurrent(Form& form);

  // Types back what the controls the source sets held before its first
  // record was typed, so the form is as it was before the merge there.
  void giveBack(Form& form) const;

  // Each control the source sets, by its name, with what it held before
  // the first record was typed; empty before then.
  std::vector<std::pair<std::string, std::string>> givenBack() const;

  // True when a control the source sets holds something else than after
  // the record was last typed: an edit the record's values must replace.
  bool overwritten(const Form& form) const;

 private:
  // Over records that `header` has checked.
  MergeSession(std::vector<CsvRecord> records, DataHeader header);

  std::vector<CsvRecord> records_;  // below the header
  DataHeader header_;
  std::size_t current_ = 1;
  std::vector<std::string> typed_;     // per column, as the form held it after typing
  std::vector<std::string> original_;  // per column, as the form held it before the first record
};

}  // namespace karvel
