#include "cli/drawing_handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/cli_error.h"
#include "cli/drawing_commands.h"

namespace karvel::cli {

bool is_drawing_command(std::string_view command) {
  for (const DrawingCommandName& drawing : drawing_command_names) {
    if (drawing.name == command) return true;
  }
  return false;
}

int hand_to_drawing_tool(char** argv) {
  // The running executable, not argv[0]: karvel may have been found on PATH
  // or through a link.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::fprintf(stderr, "karvel: cannot find its own executable to run %s: %s\n",
                 std::string(drawing_tool_name).c_str(), error.message().c_str());
    return exit_usage;
  }
  const std::string tool = (self.parent_path() / drawing_tool_name).string();
  ::execv(tool.c_str(), argv);
  const int failure = errno;
  std::fprintf(stderr, "karvel: cannot run '%s' for the drawing command '%s': %s (it is installed beside karvel)\n",
               tool.c_str(), argv[1], std::strerror(failure));
  return exit_usage;
}

}  // namespace karvel::cli
