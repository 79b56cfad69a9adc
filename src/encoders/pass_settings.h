#pragma once

#include <cstdint>
#include <string_view>

namespace karvel {

class Form;

// The settings every slot of a pass reads; the views stay valid as long as
// the texts they were taken from.
struct PassSettings {
  std::string_view encoding;  // "ANSI" sends the preview text through Windows-1252
  double preview_scale = 0.0; // preview pixels per printer dot
  double size_factor = 0.0;   // of the QR and graphic placeholder blocks
  std::int64_t graphic_width = 0;   // of the last imported graphic, in dots
  std::int64_t graphic_height = 0;
};

// The settings as the form holds them.
PassSettings pass_settings(const Form& form);

}  // namespace karvel
