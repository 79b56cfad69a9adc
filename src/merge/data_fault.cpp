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

Error line_fault(std::size_t line, const std::string& message, ErrorKind kind) {
  return Error{kind, "line " + std::to_string(line) + ": " + message, Error::nowhere, line};
}

Error column_fault(std::size_t line, std::size_t column, std::string_view column_name, const std::string& message) {
  return Error{ErrorKind::bad_value,
               "line " + std::to_string(line) + ", column " + std::to_string(column) +
                   (column_name.empty() ? "" : " (" + shown_name(column_name) + ")") + ": " + message,
               Error::nowhere, line};
}

}  // namespace karvel
