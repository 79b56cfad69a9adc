#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "error/error.h"
#include "error/result.h"

namespace karvel::cli {

inline constexpr int exit_usage = 2;

// The exit status the tool ends with for an error of `kind`. Every error
// that stops a command before it ran (a bad option, a file or address it
// cannot use) ends with the same status.
constexpr int exit_status(ErrorKind) { return exit_usage; }

// A problem with the command line or a file it names: reported on one line
// of standard error with its exit status, before anything reaches standard
// output. guarded_main says it.
class CliError : public std::runtime_error {
 public:
  explicit CliError(const std::string& message) : CliError(Error{ErrorKind::bad_value, message}) {}
  explicit CliError(Error error) : std::runtime_error(error.message), error_(std::move(error)) {}

  const Error& error() const { return error_; }

 private:
  Error error_;
};

// The value a reader gave, or the tool stops with the reader's error.
template <typename T>
T value_or_stop(Result<T> result) {
  if (!result) throw CliError(result.error());
  return std::move(result).value();
}

inline void stop_on_error(const Result<void>& result) {
  if (!result) throw CliError(result.error());
}

}  // namespace karvel::cli
