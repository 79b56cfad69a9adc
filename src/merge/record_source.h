#pragma once
// A source of merge records, read one at a time: the first record is the
// header naming the controls, each later one a record's values in the
// header's order. A CSV file is one (merge/csv_reader.h); spreadsheets and
// databases are others (src/sources). Only the record being read is held.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"

namespace karvel {

struct CsvRecord {
  std::vector<std::string> fields;
  std::size_t line = 0;  // 1-based place in the source at which the record starts (0: none, a query's columns)
  // What the source counts its places in, for messages: "line" of a file,
  // "row" of a sheet or of a query's result. Always a literal.
  std::string_view unit = "line";
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;

  // The next record, nothing at the end, or the fault that stops the
  // reading; once given, the fault is the answer to every later call.
  virtual Result<std::optional<CsvRecord>> next() = 0;
};

}  // namespace karvel
