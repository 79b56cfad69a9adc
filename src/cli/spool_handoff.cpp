// karvel links no spooler library: loading it (and the libraries it pulls
// in) would add to the start of every command. The commands that reach the
// spooler run in karvel-spool, installed beside karvel, which is karvel
// built with the spooler: karvel hands it the same command line at the
// point where the spooler is needed, before it has written or sent
// anything.

#include "cli/log_commands.h"
#include "cli/spool_commands.h"
#include "cli/tool_handoff.h"

namespace karvel::cli {

namespace {
constexpr std::string_view spool_tool_name = "karvel-spool";
}

int print_queues() { return hand_to_tool(spool_tool_name, "the spooler"); }

std::optional<int> hand_to_spooler_tool() { return hand_to_tool(spool_tool_name, "the spooler"); }

int send_logged_to_queue(std::string_view, const std::string&, const SendTimeouts&, const JobFacts&, QueueReport*) {
  return hand_to_tool(spool_tool_name, "the spooler");
}

}  // namespace karvel::cli
