#pragma once
// A fault in a data source, placed where the operator can find it: the
// line of the file (1-based, where the record starts) and, when one column
// is at fault, that column (1-based) and its header name.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "error/error.h"

namespace karvel {

// Thrown inside the merge's readers only, from wherever in a record the
// fault is found; the merge's entry points hand it on as its Error.
class DataError : public std::runtime_error {
 public:
  DataError(std::size_t line, std::string message, ErrorKind kind = ErrorKind::malformed);
  DataError(std::size_t line, std::size_t column, const std::string& column_name, std::string message);

  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }  // 0 when no one column is at fault
  // The fault as the one error value: its message is what() and its place the line.
  Error error() const { return {kind_, what(), Error::nowhere, line_}; }

 private:
  std::size_t line_;
  std::size_t column_ = 0;
  ErrorKind kind_ = ErrorKind::malformed;
};

// A header name as a message shows it: a NUL or another control character
// escaped ("\0", "\x1b"), so the message neither stops at it nor prints it raw.
std::string shown_name(std::string_view name);

}  // namespace karvel
