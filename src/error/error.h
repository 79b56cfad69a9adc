#pragma once
// What went wrong, said once for the whole core and the command line: the
// kind of failure (for a caller that acts on it), a message (for a person)
// and where in the input it happened, when that is known. A caller never
// sorts failures by their message.

#include <cstddef>
#include <string>

namespace karvel {

enum class ErrorKind {
  cannot_open,   // a file that cannot be opened
  not_regular,   // a path that names no regular file
  too_large,     // more bytes than the reader takes
  read_failed,   // the system failed a read
  write_failed,  // the system failed a write
  malformed,     // bytes that are not what the reader takes
  bad_value,     // a value out of its range, a name that means nothing
  bad_address,   // an address that is not numeric with a valid port
  // The print spooler is a service the tool asks, not a file it reads: one
  // that is not running is told apart from one that said no.
  unreachable,   // a service that does not answer, or stopped answering
  refused,       // a service that answered and would not do what was asked
};

struct Error {
  static constexpr std::size_t nowhere = static_cast<std::size_t>(-1);

  ErrorKind kind = ErrorKind::malformed;
  std::string message;  // one line, no trailing full stop
  std::size_t offset = nowhere;  // byte offset in the input, when known
  std::size_t line = 0;          // 1-based line of the input; 0 when not known

  bool has_offset() const { return offset != nowhere; }
  bool has_line() const { return line != 0; }
};

}  // namespace karvel
