/*
 * Records the command line, then hands it to karvel-draw; argv[1] names the command in failure
 * messages.
 */
#include "cli/drawing_handoff.h"

#include <string>

#include "cli/drawing_commands.h"
#include "cli/tool_handoff.h"

namespace karvel::cli {

int hand_to_drawing_tool(char** argv) {
  remember_command_line(argv);
  return hand_to_tool(drawing_tool_name, "the drawing command '" + std::string(argv[1]) + "'");
}

}  // namespace karvel::cli
