#pragma once
// The commands that draw (and so need Qt) live in a tool of their own,
// karvel-draw, installed beside karvel: `karvel preview …` runs it with the
// same arguments, and karvel itself loads no Qt library. A drawing command
// is one row here, for karvel's help and hand-off, and one registration in
// src/cli/draw/drawing_registry.cpp.

#include <array>
#include <string_view>

namespace karvel::cli {

struct DrawingCommandName {
  std::string_view name;
  std::string_view summary;  // one line for `karvel --help`
};

inline constexpr std::array drawing_command_names{
    DrawingCommandName{"preview", "Render the preview into a PNG image"},
};

inline constexpr std::string_view drawing_tool_name = "karvel-draw";

}  // namespace karvel::cli
