#include "cli/drawing_handoff.h"

#include <string>

#include "cli/drawing_commands.h"
#include "cli/tool_handoff.h"

namespace karvel::cli {

bool is_drawing_command(std::string_view command) {
  for (const DrawingCommandName& drawing : drawing_command_names) {
    if (drawing.name == command) return true;
  }
  return false;
}

int hand_to_drawing_tool(char** argv) {
  remember_command_line(argv);
  return hand_to_tool(drawing_tool_name, "the drawing command '" + std::string(argv[1]) + "'");
}

}  // namespace karvel::cli
