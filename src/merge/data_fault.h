#pragma once
// A fault in a data source as the one error value, placed where the
// operator can find it: the line of the file (1-based, where the record
// starts) and, when one column is at fault, that column (1-based) and its
// header name. The message leads with the place, as the operator reads it;
// the line is also the error's own `line`, for a caller that acts on it.

#include <cstddef>
#include <string>
#include <string_view>

#include "error/error.h"

namespace karvel {

// "line 4: the record has 1 fields, the header 2". `unit` names what the
// source counts its places in ("line" of a file, "row" of a sheet or of a
// query's result); place 0 (the columns of a query's result, which stand on
// no row) leaves the place out.
Error line_fault(std::size_t line, const std::string& message, ErrorKind kind = ErrorKind::malformed,
                 std::string_view unit = "line");

// "line 3, column 1 (row[0]): not a slider position ..."; a value the
// column's control cannot take, so of kind bad_value. An empty name is left
// out of the message.
Error column_fault(std::size_t line, std::size_t column, std::string_view column_name, const std::string& message,
                   std::string_view unit = "line");

// A header name as a message shows it: a NUL or another control character
// escaped ("\0", "\x1b"), so the message neither stops at it nor prints it raw.
std::string shown_name(std::string_view name);

}  // namespace karvel
