#include "cli/raster_handoff.h"

#include <string>

#include "cli/tool_handoff.h"

namespace karvel::cli {

std::string_view raster_command_summary(std::string_view command) {
  for (const RasterCommandName& raster : raster_command_names) {
    if (raster.name == command) return raster.summary;
  }
  return {};
}

bool is_raster_command(std::string_view command) { return !raster_command_summary(command).empty(); }

int hand_to_raster_tool(char** argv) {
  remember_command_line(argv);
  return hand_to_tool(raster_tool_name, "the command '" + std::string(argv[1]) + "'");
}

}  // namespace karvel::cli
