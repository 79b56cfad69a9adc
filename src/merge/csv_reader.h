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
#include <string>
#include <vector>

namespace karvel {

struct CsvRecord {
  std::vector<std::string> fields;
  std::size_t line = 0;  // 1-based line of the file on which the record starts
};

class CsvReader {
 public:
  explicit CsvReader(std::istream& in);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Fills `record` with the next record and returns true, or returns false
  // at the end of the input. Throws DataError for malformed CSV (a stray
  // quote, a quoted field left open at the end) or a field that is not
  // valid UTF-8.
  bool next(CsvRecord& record);

 private:
  struct Parser;  // libcsv's state and its callbacks

  void feed_chunk();
  void feed(const char* bytes, std::size_t size);

  std::istream& in_;
  std::unique_ptr<Parser> parser_;
  std::deque<CsvRecord> ready_;
  std::size_t line_ = 1;  // line of the bytes being fed
  bool after_cr_ = false;  // the last byte fed was a CR, which an LF may complete
  bool at_start_ = true;  // a byte order mark is skipped only here
  bool finished_ = false;
};

}  // namespace karvel
