#pragma once
// `karvel preview`: the preview painted into a PNG image.

#include <memory>
#include <string>
#include <string_view>

#include "error/result.h"
#include "cli/draw/drawing_command.h"
#include "form/display_list.h"

namespace karvel::cli {

struct ImageSize {
  int width = 1333;
  int height = 871;
};

// "WxH", each 1 to 20000 pixels; an Error otherwise.
Result<ImageSize> parse_image_size(std::string_view text);

// Paints the display list with the viewer's painter into a PNG file.
// An Error when the file cannot be written.
Result<void> write_preview(const DisplayList& preview, ImageSize size, const std::string& path);

// The preview command with its -o and --size options.
std::unique_ptr<DrawingCommand> make_preview_command(CLI::App& command);

}  // namespace karvel::cli
