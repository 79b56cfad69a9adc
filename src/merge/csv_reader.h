#pragma once
// Reads CSV (RFC 4180) one record at a time: quoted fields with embedded
// commas, quotes and line breaks, CRLF or LF line ends, UTF-8 with or
// without a byte order mark. Fields are kept exactly as written, spaces
// included; blank lines are skipped. Only a bounded chunk of the input is
// held at any time, so a file of any length can be read.

#include <cstddef>
#include <deque>
#include <istream>
#include <memory>
#include <optional>

#include "error/result.h"
#include "merge/record_source.h"

namespace karvel {

class CsvReader : public RecordSource {
 public:
  explicit CsvReader(std::istream& in);
  ~CsvReader() override;
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record, nothing at the end of the input, or the fault that
  // stops the reading: malformed CSV (a stray quote, a quoted field left
  // open at the end), a field that is not valid UTF-8, a failed read. Every
  // record before the fault is given first; once given, the fault is the
  // answer to every later call.
  Result<std::optional<CsvRecord>> next() override;

 private:
  struct Parser;  // libcsv's state and its callbacks

  // Both end the reading at a fault, through stop.
  void feed_chunk();
  void feed(const char* bytes, std::size_t size);
  void stop(Error fault);

  std::istream& in_;
  std::unique_ptr<Parser> parser_;
  std::deque<CsvRecord> ready_;
  std::size_t line_ = 1;  // line of the bytes being fed
  bool after_cr_ = false;  // the last byte fed was a CR, which an LF may complete
  bool at_start_ = true;  // a byte order mark is skipped only here
  bool finished_ = false;  // the end of the input or a fault reached
};

}  // namespace karvel
