#pragma once

#include <stdexcept>

namespace karvel::cli {

// A problem with the command line or a file it names: reported on one line
// of standard error with exit status 2, before anything reaches standard
// output.
class CliError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int exit_usage = 2;

}  // namespace karvel::cli
