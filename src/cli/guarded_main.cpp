#include "cli/guarded_main.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/cli_error.h"

namespace karvel::cli {

namespace {

// The one line an error ends the tool with, and its exit status.
int say_error(const Error& error) {
  std::fprintf(stderr, "karvel: %s\n", error.message.c_str());
  return exit_status(error.kind);
}

}  // namespace

int guarded_main(RunCommand run, int argc, char** argv) {
  // A write past the file size limit then fails with EFBIG and is reported,
  // instead of the signal ending the tool without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    Result<int> status = run(argc, argv);
    if (status) return *status;
    return say_error(status.error());
  } catch (const CliError& e) {
    return say_error(e.error());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "karvel: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "karvel: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "karvel: unexpected error\n");
  }
  return exit_usage;
}

}  // namespace karvel::cli
