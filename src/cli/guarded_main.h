#pragma once
// The `main` of every tool, karvel and those beside it: whatever goes
// wrong, the tool ends with its one line on standard error and its exit
// status. This is the one place an error a command returns (or a CliError
// it throws) becomes that line.

#include "error/result.h"

namespace karvel::cli {

// The exit status, or the error that ends the tool.
using RunCommand = Result<int> (*)(int argc, char** argv);

int guarded_main(RunCommand run, int argc, char** argv);

}  // namespace karvel::cli
