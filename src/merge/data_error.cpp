#include "merge/data_error.h"

namespace karvel {

DataError::DataError(std::size_t line, std::string message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

DataError::DataError(std::size_t line, std::size_t column, const std::string& column_name, std::string message)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         (column_name.empty() ? "" : " (" + column_name + ")") + ": " + message),
      line_(line),
      column_(column) {}

}  // namespace karvel
