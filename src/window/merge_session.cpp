/*
 * Reads every row of a data source when it is opened and takes the first row as the header. Each
 * later row is checked against that header, and the checked rows are kept for stepping.
 * typeCurrent writes the record chosen by moveTo into the form. On its first call it captures what
 * the header's controls held before, and on every call it captures what they hold afterwards.
 * giveBack and givenBack use the values from before, and overwritten compares the form against the
 * values from afterwards.
 */
#include "window/merge_session.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "merge/data_fault.h"

namespace karvel {
namespace {

// The header first, then at least one record.
Result<std::vector<CsvRecord>> readAll(RecordSource& reader) {
  std::vector<CsvRecord> records;
  for (;;) {
    Result<std::optional<CsvRecord>> record = reader.next();
    // A read fault from the source is returned as it is; an empty optional means the source has
    // ended.
    if (!record) return record.error();
    if (!*record) break;
    records.push_back(std::move(**record));
  }
  if (records.empty()) return line_fault(1, "no header line naming the fields");
  if (records.size() == 1) {
    return line_fault(records.front().line, "no record below the header", ErrorKind::malformed, records.front().unit);
  }
  return records;
}

// What the control `target` names holds, as text.
std::string valueOf(const Form& form, const FieldTarget& target) {
  // A setting target reads the form's setting text. A slot target reads the slot's row or column
  // as a decimal number, or any other field through field_text.
  if (const auto* setting = std::get_if<Setting>(&target)) return form.setting(*setting);
  const auto& [field, slot] = std::get<SlotTarget>(target);
  const FieldSlot& values = form.slot(slot);
  if (field == SlotField::row) return std::to_string(values.row.value());
  if (field == SlotField::column) return std::to_string(values.column.value());
  return field_text(values, field);
}

std::vector<std::string> valuesOf(const Form& form, const std::vector<FieldTarget>& columns) {
  std::vector<std::string> values;
  values.reserve(columns.size());
  for (const FieldTarget& target : columns) values.push_back(valueOf(form, target));
  return values;
}

}  // namespace

MergeSession::MergeSession(std::vector<CsvRecord> records, DataHeader header)
    : records_(std::move(records)), header_(std::move(header)) {}

Result<std::unique_ptr<MergeSession>> MergeSession::open(const std::string& bytes) {
  std::istringstream in(bytes);
  CsvReader reader(in);
  return open(reader);
}

Result<std::unique_ptr<MergeSession>> MergeSession::open(RecordSource& source) {
  Result<std::vector<CsvRecord>> records = readAll(source);
  if (!records) return records.error();
  Result<DataHeader> header = DataHeader::read(records->front());
  if (!header) return header.error();
  // With the header row dropped, records_[0] is record 1, which is why typeCurrent indexes
  // current_ - 1.
  records->erase(records->begin());
  for (const CsvRecord& record : *records) {
    // The first record that fails the header's check ends the open with that fault; no session is
    // made.
    if (Result<void> checked = header->check(record); !checked) return checked.error();
  }
  return std::unique_ptr<MergeSession>(new MergeSession(std::move(*records), std::move(*header)));
}

// readAll guarantees at least one record, so the clamp bounds are valid. With 5 records, moveTo(0)
// gives 1 and moveTo(9) gives 5.
void MergeSession::moveTo(std::size_t number) { current_ = std::clamp<std::size_t>(number, 1, records_.size()); }

void MergeSession::typeCurrent(Form& form) {
  // Only the first typing captures the originals, so stepping to later records never loses what
  // the form held before the merge.
  if (original_.empty()) original_ = valuesOf(form, header_.columns());
  header_.type_into(form, records_[current_ - 1]);
  // Read after type_into, so these values include whatever the form's change rules wrote in
  // response.
  typed_ = valuesOf(form, header_.columns());
}

void MergeSession::giveBack(Form& form) const {
  // Before the first typeCurrent, original_ is empty and nothing is typed back.
  for (std::size_t i = 0; i < original_.size(); ++i) type_value(form, header_.columns()[i], original_[i]);
}

std::vector<std::pair<std::string, std::string>> MergeSession::givenBack() const {
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 0; i < original_.size(); ++i) values.emplace_back(header_.names()[i], original_[i]);
  return values;
}

bool MergeSession::overwritten(const Form& form) const {
  // Before any record is typed, typed_ is empty and no edit is reported.
  return !typed_.empty() && valuesOf(form, header_.columns()) != typed_;
}

}  // namespace karvel
