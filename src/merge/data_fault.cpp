/*
 * Builds Error values placed at a line and, where it applies, a column of a data source, worded as
 * DataError words them. A line of 0 means no place, and the message is then given without one.
 */
#include "merge/data_fault.h"

namespace karvel {

std::string shown_name(std::string_view name) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      text += c == 0 ? std::string("\\0") : std::string("\\x") + hex[c >> 4] + hex[c & 15];
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

namespace {

std::string place(std::string_view unit, std::size_t line) {
  // A line of 0 gives an empty place, so the callers leave out the prefix and its separator.
  return line == 0 ? std::string() : std::string(unit) + " " + std::to_string(line);
}

}  // namespace

Error line_fault(std::size_t line, const std::string& message, ErrorKind kind, std::string_view unit) {
  return Error{kind, line == 0 ? message : place(unit, line) + ": " + message, Error::nowhere, line};
}

Error column_fault(std::size_t line, std::size_t column, std::string_view column_name, const std::string& message,
                   std::string_view unit) {
  const std::string at = place(unit, line);
  return Error{ErrorKind::bad_value,
               at + (at.empty() ? "column " : ", column ") + std::to_string(column) +
                   (column_name.empty() ? "" : " (" + shown_name(column_name) + ")") + ": " + message,
               Error::nowhere, line};
}

}  // namespace karvel
