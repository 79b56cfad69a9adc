#pragma once
// The subcommand that needs Qt: rendering the preview.

#include <string>
#include <string_view>

#include "form/display_list.h"

namespace karvel::cli {

struct ImageSize {
  int width = 1333;
  int height = 871;
};

// "WxH", each 1 to 20000 pixels. Throws CliError otherwise.
ImageSize parse_image_size(std::string_view text);

// Paints the display list with the viewer's painter into a PNG file.
// Throws CliError when the file cannot be written.
void write_preview(const DisplayList& preview, ImageSize size, const std::string& path);

}  // namespace karvel::cli
