#include "cli/guarded_main.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/cli_error.h"

namespace karvel::cli {

int guarded_main(RunCommand run, int argc, char** argv) {
  // A write past the file size limit then fails with EFBIG and is reported,
  // instead of the signal ending the tool without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const CliError& e) {
    std::fprintf(stderr, "karvel: %s\n", e.error().message.c_str());
    return exit_status(e.error().kind);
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
