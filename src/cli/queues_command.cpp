// `karvel queues`: the print spooler's queues, a line each. karvel hands
// it to karvel-spool (spool_handoff.cpp).

#include "cli/commands.h"
#include "cli/spool_commands.h"

namespace karvel::cli {

namespace {

class QueuesCommand final : public Command {
 public:
  Result<int> run() override { return print_queues(); }
};

}  // namespace

std::unique_ptr<Command> make_queues_command(CLI::App&) { return std::make_unique<QueuesCommand>(); }

}  // namespace karvel::cli
