// Fuzz target: arbitrary bytes as a merge data source, through the CSV
// reader and the header mapping, each checked record typed into a form.
// Any fault must come out as a DataError; nothing else may escape, crash or
// read out of bounds.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "merge/csv_reader.h"
#include "merge/data_error.h"
#include "merge/data_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
  karvel::Form form;
  form.skip = 1;
  karvel::apply_startup_limits(form);
  form.skip = 0;
  try {
    karvel::CsvReader reader(in);
    karvel::CsvRecord record;
    if (!reader.next(record)) return 0;
    karvel::DataHeader header(record);
    while (reader.next(record)) {
      header.check(record);
      header.type_into(form, record);
    }
  } catch (const karvel::DataError&) {
    // A malformed source is reported, which is all that is asked.
  }
  return 0;
}
