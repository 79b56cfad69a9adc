#pragma once
// What an error ends the tool with. Every step of a command returns its
// error as a value (Error, Result<T>); the command hands it up, and
// guarded_main says it on one line of standard error, before anything
// reaches standard output, and ends the tool with its exit status.

#include "error/error.h"

namespace karvel::cli {

inline constexpr int exit_usage = 2;

// The exit status the tool ends with for an error of `kind`. Every error
// that stops a command before it ran (a bad option, a file or address it
// cannot use) ends with the same status.
constexpr int exit_status(ErrorKind) { return exit_usage; }

}  // namespace karvel::cli
