#pragma once
// The commands that rasterise, grade or serve HTTP (`check`, `render`,
// `serve`, `import`) run in karvel-raster, installed beside karvel: karvel
// built with the rasteriser, the grader and the HTTP server, and the
// libraries they load (FreeType, fontconfig, libpng, ZXing, libmicrohttpd
// with its TLS stack). karvel hands it the command line unchanged before
// parsing it, so the commands that need none of them (`code`, `job`,
// `send`, `save`, `log`, …) start without loading them.

#include <array>
#include <string_view>

namespace karvel::cli {

struct RasterCommandName {
  std::string_view name;
  std::string_view summary;  // one line for `karvel --help`, as karvel-raster gives it
};

inline constexpr std::array raster_command_names{
    RasterCommandName{"check",
                      "List what would not print as laid out, one finding a line (exit 1 when there is an error)"},
    RasterCommandName{"render",
                      "Render the print text as the printer would print it: PNG at printer resolution, or PDF at true "
                      "size"},
    RasterCommandName{"serve",
                      "Act as a printer on a raw port: keep each job, a PNG of every ticket and a log line, until "
                      "SIGINT/SIGTERM"},
    RasterCommandName{"import",
                      "Turn a job's ticket back into a settings file (exit 0 when the form prints it as the job does)"},
};

inline constexpr std::string_view raster_tool_name = "karvel-raster";

// The one-line summary of a command karvel-raster runs; empty for any other.
std::string_view raster_command_summary(std::string_view command);

bool is_raster_command(std::string_view command);

// Executes karvel-raster with `argv` unchanged. Returns only when it cannot
// be run, after a message on standard error; the result is the exit status.
int hand_to_raster_tool(char** argv);

}  // namespace karvel::cli
