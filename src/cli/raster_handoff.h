#pragma once
// The commands that rasterise, grade or serve HTTP (`check`, `render`,
// `serve`, `import`) run in karvel-raster, installed beside karvel: karvel
// built with the rasteriser, the grader and the HTTP server, and the
// libraries they load (FreeType, fontconfig, libpng, ZXing, libmicrohttpd
// with its TLS stack). karvel hands it the command line unchanged before
// parsing it, so the commands that need none of them (`code`, `job`,
// `send`, `save`, `log`, …) start without loading them. Which commands
// those are, and their summaries, the registry says (command_registry.cpp,
// `RunsIn::raster_tool`).

#include <string_view>

namespace karvel::cli {

inline constexpr std::string_view raster_tool_name = "karvel-raster";

// Executes karvel-raster with `argv` unchanged. Returns only when it cannot
// be run, after a message on standard error; the result is the exit status.
int hand_to_raster_tool(char** argv);

}  // namespace karvel::cli
