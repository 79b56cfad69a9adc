/*
 * Records the command line and hands control to karvel-raster, naming the command given in argv[1]
 * in any failure message.
 */
#include "cli/raster_handoff.h"

#include <string>

#include "cli/tool_handoff.h"

namespace karvel::cli {

int hand_to_raster_tool(char** argv) {
  remember_command_line(argv);
  return hand_to_tool(raster_tool_name, "the command '" + std::string(argv[1]) + "'");
}

}  // namespace karvel::cli
