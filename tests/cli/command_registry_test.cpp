// The command registry as the user meets it: every command `karvel --help`
// lists answers its own --help with the same summary, whichever tool runs
// it, and every tool lists the same commands in the same order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli_process.h"

namespace karvel::test {
namespace {

struct Listed {
  std::string name;
  std::string summary;
};

// The "Subcommands:" section of a --help text, a command a line.
std::vector<Listed> listed_commands(const std::string& help) {
  std::vector<Listed> commands;
  const std::string heading = "\nSubcommands:\n";
  std::size_t at = help.find(heading);
  if (at == std::string::npos) return commands;
  at += heading.size();
  while (at < help.size() && help[at] != '\n') {
    std::size_t end = help.find('\n', at);
    if (end == std::string::npos) end = help.size();
    const std::string line = help.substr(at, end - at);
    at = end + 1;
    const std::size_t name_start = line.find_first_not_of(' ');
    const std::size_t name_end = line.find(' ', name_start);
    const std::size_t summary_start = line.find_first_not_of(' ', name_end);
    if (name_start == std::string::npos || summary_start == std::string::npos) continue;
    commands.push_back({line.substr(name_start, name_end - name_start), line.substr(summary_start)});
  }
  return commands;
}

TEST(CommandRegistry, EveryListedCommandAnswersItsOwnHelpWithItsSummary) {
  const CliRun help = run_karvel({"--help"});
  ASSERT_EQ(help.exit_status, 0) << help.err;
  const std::vector<Listed> commands = listed_commands(help.out);
  std::vector<std::string> names;
  for (const Listed& command : commands) names.push_back(command.name);
  std::vector<std::string> expected = {"code", "job", "save", "check"};
#ifdef KARVEL_CLI_WITH_CUPS
  expected.push_back("queues");
#endif
#ifdef KARVEL_CLI_WITH_QT
  expected.push_back("preview");
#endif
  for (const char* name : {"send", "log", "reprint", "render", "serve", "import"}) expected.push_back(name);
  // Commands added later come after these or between them; these keep their order.
  std::vector<std::string> known;
  for (const std::string& name : names) {
    if (std::find(expected.begin(), expected.end(), name) != expected.end()) known.push_back(name);
  }
  EXPECT_EQ(known, expected);

  for (const Listed& command : commands) {
    SCOPED_TRACE(command.name);
    const CliRun own = run_karvel({command.name, "--help"});
    EXPECT_EQ(own.exit_status, 0) << own.err;
    // A drawing command's line in karvel's list says where its options are.
    std::string summary = command.summary;
    const std::string pointer = " (see karvel " + command.name + " --help)";
    if (summary.ends_with(pointer)) summary.resize(summary.size() - pointer.size());
    EXPECT_EQ(own.out.substr(0, own.out.find('\n')), summary);
    EXPECT_NE(own.out.find("Usage: karvel " + command.name + " "), std::string::npos);
  }
}

#ifdef KARVEL_CLI_WITH_CUPS
// karvel-spool, karvel with the spooler and the rasteriser, lists what
// karvel lists.
TEST(CommandRegistry, TheSpoolerToolListsWhatKarvelLists) {
  const CliRun light = run_karvel({"--help"});
  const CliRun spool = run_karvel_after("exec \"$(dirname \"$0\")/karvel-spool\" --help", {});
  EXPECT_EQ(spool.exit_status, 0) << spool.err;
  EXPECT_EQ(spool.out, light.out);
}
#endif

}  // namespace
}  // namespace karvel::test
