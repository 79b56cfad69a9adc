#pragma once
// The data merge: every record of a data source (CSV, or see src/sources) typed into the form and
// printed as its own job, one after another, as an operator would type each
// record and press PRINT. The form carries over from record to record, so
// increments continue: after each record they advance exactly as after a job
// handed to the printer. A control the record sets starts from the record's
// value (it is typed), whatever an earlier record left in it.
//
// Records are read, typed and printed one at a time; only one record and its
// print text are held, whatever the length of the source.

#include <cstddef>
#include <functional>
#include <istream>
#include <string_view>

#include "error/result.h"
#include "form/form.h"
#include "pass/paint_pass.h"
#include "merge/record_range.h"
#include "merge/record_source.h"

namespace karvel {

struct MergedRecord {
  std::size_t number = 0;  // 1-based among the data records (the header is not one)
  std::size_t line = 0;    // line of the source on which the record starts
  std::string_view print_info;
};

// Reads the whole source without touching a form: the header and every
// record checked as `merge_records` would check them. Returns the number of
// records, or the first fault with its line.
Result<std::size_t> check_data(std::istream& data);
Result<std::size_t> check_data(RecordSource& data);

// For each record within `range`: types its values into `form`, runs a paint
// pass (with the socket connected or not as `connected` says) and hands the
// print text to `emit`, then advances the increments. Records outside the
// range are neither typed nor printed and advance nothing. Fails at a fault
// in the source or a record whose print text would pass `print_limit`
// (max_print_bytes unless a caller wants smaller jobs); records before it
// have been emitted by then.
Result<void> merge_records(Form& form, std::istream& data, const RecordRange& range, bool connected,
                   const std::function<void(const MergedRecord&)>& emit, std::size_t print_limit = max_print_bytes);
Result<void> merge_records(Form& form, RecordSource& data, const RecordRange& range, bool connected,
                           const std::function<void(const MergedRecord&)>& emit,
                           std::size_t print_limit = max_print_bytes);

}  // namespace karvel
