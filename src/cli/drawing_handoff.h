#pragma once
// Running a drawing command: karvel replaces itself with karvel-draw, found
// next to its own executable, so that Qt is loaded only by the commands
// that draw.

#include <string_view>

namespace karvel::cli {

// Executes karvel-draw with `argv` unchanged. Returns only when it cannot be
// run, after a message on standard error; the result is the exit status.
int hand_to_drawing_tool(char** argv);

}  // namespace karvel::cli
