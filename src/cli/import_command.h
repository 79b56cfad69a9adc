#pragma once
// `karvel import`: a job's ticket back into a settings file, with what the
// settings file does not hold as --set assignments and every part that
// could not be represented on standard error. No Qt.

#include <CLI/CLI.hpp>

#include <string>

#include "error/result.h"

namespace karvel::cli {

struct ImportCommandOptions {
  std::string job = "-";          // a job file, or "-" for standard input
  std::string output;             // the settings file; standard output when empty
  int ticket = 1;                 // from 1
  bool json = false;
  std::string dpi = "200";
  std::string size = "6.0x3.25";  // inches, length x width
};

void add_import_options(CLI::App& import, ImportCommandOptions& options);

// 0 when the imported form prints the ticket as the job does, 1 when the
// import is partial; unreadable input is an Error.
Result<int> run_import(const ImportCommandOptions& options);

}  // namespace karvel::cli
