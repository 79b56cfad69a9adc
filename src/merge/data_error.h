#pragma once
// A fault in a data source, placed where the operator can find it: the
// line of the file (1-based, where the record starts) and, when one column
// is at fault, that column (1-based) and its header name.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace karvel {

class DataError : public std::runtime_error {
 public:
  DataError(std::size_t line, std::string message);
  DataError(std::size_t line, std::size_t column, const std::string& column_name, std::string message);

  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }  // 0 when no one column is at fault

 private:
  std::size_t line_;
  std::size_t column_ = 0;
};

// A header name as a message shows it: a NUL or another control character
// escaped ("\0", "\x1b"), so the message neither stops at it nor prints it raw.
std::string shown_name(std::string_view name);

}  // namespace karvel
