// Fuzz target: arbitrary bytes as a merge data source, through the CSV
// reader and the header mapping, each checked record typed into a form.
// Any fault must come out as the reader's or the header's error; nothing
// may be thrown, crash or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "merge/csv_reader.h"
#include "merge/data_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
  karvel::Form form;
  form.skip = 1;
  karvel::apply_startup_limits(form);
  form.skip = 0;
  karvel::CsvReader reader(in);
  karvel::Result<std::optional<karvel::CsvRecord>> first = reader.next();
  if (!first || !*first) return 0;
  const karvel::Result<karvel::DataHeader> header = karvel::DataHeader::read(**first);
  if (!header) return 0;
  for (;;) {
    karvel::Result<std::optional<karvel::CsvRecord>> record = reader.next();
    // A malformed source is reported, which is all that is asked.
    if (!record || !*record) return 0;
    if (!header->check(**record)) return 0;
    header->type_into(form, **record);
  }
}
