/*
 * Records main's argv, then replaces the process with an executable of a given name from karvel's
 * own directory, passing the same argv. remember_command_line must run before hand_to_tool.
 * Otherwise the hand-over reports "no command line" and returns exit_usage.
 */
#include "cli/tool_handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/cli_error.h"

namespace karvel::cli {

namespace {
char** command_line = nullptr;
}

void remember_command_line(char** argv) { command_line = argv; }

int hand_to_tool(std::string_view tool, std::string_view what) {
  const std::string name(tool);
  // The running executable, not argv[0]: karvel may have been found on PATH
  // or through a link.
  std::error_code error;
  // /proc/self/exe is Linux's link to the running binary, so this lookup works only there.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || command_line == nullptr) {
    std::fprintf(stderr, "karvel: cannot find its own executable to run %s: %s\n", name.c_str(),
                 error ? error.message().c_str() : "no command line");
    return exit_usage;
  }
  const std::string path = (self.parent_path() / name).string();
  ::execv(path.c_str(), command_line);
  // execv returns only on failure. errno is saved before fprintf, which may change it.
  const int failure = errno;
  std::fprintf(stderr, "karvel: cannot run '%s' for %s: %s (it is installed beside karvel)\n", path.c_str(),
               std::string(what).c_str(), std::strerror(failure));
  return exit_usage;
}

}  // namespace karvel::cli
