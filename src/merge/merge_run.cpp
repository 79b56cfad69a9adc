#include "merge/merge_run.h"

#include <string>

#include "merge/csv_reader.h"
#include "merge/data_error.h"
#include "merge/data_header.h"
#include "pass/advance_increments.h"
#include "pass/paint_pass.h"

namespace karvel {
namespace {

DataHeader read_header(CsvReader& reader, std::size_t* line = nullptr) {
  CsvRecord header;
  if (!reader.next(header)) throw DataError(1, "no header line naming the fields");
  if (line != nullptr) *line = header.line;
  return DataHeader(header);
}

// A header alone would connect to the printer and send nothing.
DataError no_records(std::size_t header_line) {
  return DataError(header_line, "no records: the data holds a header line and nothing after it");
}

std::string limit_text(std::size_t limit) {
  return limit == max_print_bytes ? "1 GiB" : std::to_string(limit) + " bytes";
}

}  // namespace

namespace {

std::size_t count_records(std::istream& data) {
  CsvReader reader(data);
  std::size_t header_line = 0;
  DataHeader header = read_header(reader, &header_line);
  CsvRecord record;
  std::size_t count = 0;
  while (reader.next(record)) header.check(record, ++count);
  if (count == 0) throw no_records(header_line);
  return count;
}

void merge_each(Form& form, std::istream& data, const RecordRange& range, bool connected,
                const std::function<void(const MergedRecord&)>& emit, std::size_t print_limit) {
  CsvReader reader(data);
  std::size_t header_line = 0;
  DataHeader header = read_header(reader, &header_line);
  CsvRecord record;
  PaintResult result;  // handed back to every pass, so its buffers are reused
  if (!reader.next(record)) throw no_records(header_line);
  for (std::size_t number = 1; number <= range.last; ++number) {
    if (number > 1 && !reader.next(record)) break;
    header.check(record, number);
    if (!range.contains(number)) continue;
    header.type_into(form, record);
    paint_pass_into(form, SocketState{connected, form.setting(Setting::ip_address)}, result,
                    print_limit);
    apply_writes(form, result.writes);
    // A cut job is never printed as if it were whole.
    if (result.copies_left_out > 0) {
      throw DataError(record.line,
                      "record " + std::to_string(number) + ": the print text would pass " + limit_text(print_limit) +
                          ": " + std::to_string(result.copies_left_out) + " copies left out",
                      ErrorKind::too_large);
    }
    emit(MergedRecord{number, record.line, result.print_info});
    advance_increments(form);
  }
}

}  // namespace

Result<std::size_t> check_data(std::istream& data) {
  try {
    return count_records(data);
  } catch (const DataError& e) {
    return e.error();
  }
}

Result<void> merge_records(Form& form, std::istream& data, const RecordRange& range, bool connected,
                           const std::function<void(const MergedRecord&)>& emit, std::size_t print_limit) {
  try {
    merge_each(form, data, range, connected, emit, print_limit);
  } catch (const DataError& e) {
    return e.error();
  }
  return {};
}

}  // namespace karvel
