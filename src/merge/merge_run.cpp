#include "merge/merge_run.h"

#include <algorithm>
#include <optional>
#include <string>

#include "merge/csv_reader.h"
#include "merge/data_fault.h"
#include "merge/data_header.h"
#include "pass/advance_increments.h"
#include "pass/paint_pass.h"

namespace karvel {
namespace {

struct HeaderRead {
  DataHeader header;
  std::size_t line;  // where the header stands, for a source that holds nothing else
  std::string_view unit;
};

Result<HeaderRead> read_header(RecordSource& reader) {
  Result<std::optional<CsvRecord>> first = reader.next();
  if (!first) return first.error();
  if (!*first) return line_fault(1, "no header line naming the fields");
  Result<DataHeader> header = DataHeader::read(**first);
  if (!header) return header.error();
  return HeaderRead{std::move(header).value(), (*first)->line, (*first)->unit};
}

// A header alone would connect to the printer and send nothing.
Error no_records(const HeaderRead& header) {
  return line_fault(header.line, "no records: the data holds a header line and nothing after it", ErrorKind::malformed,
                    header.unit);
}

std::string limit_text(std::size_t limit) {
  return limit == max_print_bytes ? "1 GiB" : std::to_string(limit) + " bytes";
}

}  // namespace

Result<std::size_t> check_data(std::istream& data) {
  CsvReader reader(data);
  return check_data(reader);
}

Result<std::size_t> check_data(RecordSource& reader) {
  Result<HeaderRead> read = read_header(reader);
  if (!read) return read.error();
  std::size_t count = 0;
  for (;;) {
    Result<std::optional<CsvRecord>> record = reader.next();
    if (!record) return record.error();
    if (!*record) break;
    if (Result<void> checked = read->header.check(**record, ++count); !checked) return checked.error();
  }
  if (count == 0) return no_records(*read);
  return count;
}

Result<void> merge_records(Form& form, std::istream& data, const RecordRange& range, bool connected,
                           const std::function<void(const MergedRecord&)>& emit, std::size_t print_limit) {
  CsvReader reader(data);
  return merge_records(form, reader, range, connected, emit, print_limit);
}

Result<void> merge_records(Form& form, RecordSource& reader, const RecordRange& range, bool connected,
                           const std::function<void(const MergedRecord&)>& emit, std::size_t print_limit) {
  Result<HeaderRead> read = read_header(reader);
  if (!read) return read.error();
  // Without a copies column every record makes the form's copies: a value
  // that makes no ticket, or more than a job holds, is refused before any
  // record is merged, as the column's own values are.
  const std::vector<FieldTarget>& columns = read->header.columns();
  if (std::find(columns.begin(), columns.end(), FieldTarget{Setting::copies}) == columns.end()) {
    if (std::optional<std::string> fault = copies_fault(form.setting(Setting::copies))) {
      return Error{ErrorKind::bad_value, "has no copies column, and the form's " + *fault + ": nothing written"};
    }
  }
  PaintResult result;  // handed back to every pass, so its buffers are reused
  for (std::size_t number = 1; number <= range.last; ++number) {
    Result<std::optional<CsvRecord>> next = reader.next();
    if (!next) return next.error();
    if (!*next) {
      if (number == 1) return no_records(*read);
      break;
    }
    const CsvRecord& record = **next;
    if (Result<void> checked = read->header.check(record, number); !checked) return checked;
    if (!range.contains(number)) continue;
    read->header.type_into(form, record);
    paint_pass_into(form, SocketState{connected, form.setting(Setting::ip_address)}, result, print_limit);
    apply_writes(form, result.writes);
    // A cut job is never printed as if it were whole.
    if (result.copies_left_out > 0) {
      return line_fault(record.line,
                        "record " + std::to_string(number) + ": the print text would pass " + limit_text(print_limit) +
                            ": " + std::to_string(result.copies_left_out) + " copies left out",
                        ErrorKind::too_large, record.unit);
    }
    emit(MergedRecord{number, record.line, result.print_info});
    advance_increments(form);
  }
  return {};
}

}  // namespace karvel
