// karvel-run: `karvel run`, which karvel hands over whole (run_command.h).

#include <string_view>

#include "cli/guarded_main.h"
#include "cli/run_command.h"
#include "cli/tool_handoff.h"

#ifdef KARVEL_CLI_WITH_CUPS
namespace karvel::cli {
run::Deliver queue_delivery(const std::string& queue, double wait_seconds);
}
#endif

namespace {

karvel::Result<int> run_main(int argc, char** argv) {
  karvel::cli::remember_command_line(argv);
  // Run by karvel as "karvel run …", or by itself as "karvel-run …".
  if (argc > 1 && std::string_view(argv[1]) == "run") {
    --argc;
    ++argv;
  }
#ifdef KARVEL_CLI_WITH_CUPS
  return karvel::cli::run_command(argc, argv, karvel::cli::queue_delivery);
#else
  return karvel::cli::run_command(argc, argv, {});
#endif
}

}  // namespace

int main(int argc, char** argv) { return karvel::cli::guarded_main(run_main, argc, argv); }
