// Every command of karvel-draw, one line each; its name and summary sit in
// src/cli/drawing_commands.h, so that karvel hands it over.

#include <array>

#include "cli/draw/drawing_command.h"
#include "cli/draw/preview_command.h"

namespace karvel::cli {

std::span<const DrawingRegistration> drawing_registry() {
  static constexpr std::array registry{
      DrawingRegistration{"preview", make_preview_command},
  };
  return registry;
}

}  // namespace karvel::cli
