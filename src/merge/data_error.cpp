/*
 * Builds the located messages that DataError carries, and escapes header names so control
 * characters show up in those messages.
 */
#include "merge/data_error.h"

namespace karvel {

std::string shown_name(std::string_view name) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      // A NUL shows as "\0", and ESC (0x1b) shows as "\x1b".
      text += c == 0 ? std::string("\\0") : std::string("\\x") + hex[c >> 4] + hex[c & 15];
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

DataError::DataError(std::size_t line, std::string message, ErrorKind kind)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line), kind_(kind) {}

DataError::DataError(std::size_t line, std::size_t column, const std::string& column_name, std::string message)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         (column_name.empty() ? "" : " (" + shown_name(column_name) + ")") + ": " + message),
      line_(line),
      column_(column),
      kind_(ErrorKind::bad_value) {}

}  // namespace karvel
