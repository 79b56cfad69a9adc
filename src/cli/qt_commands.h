#pragma once
// The subcommands that need Qt: rendering the preview and sending the job.

#include <string>
#include <string_view>

#include "cli/printer_address.h"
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

// Writes the job to the printer over TCP. Returns the exit status: 0 when
// every byte was written, 1 otherwise (with the reason on standard error).
int send_to_printer(std::string_view job, const PrinterAddress& printer);

}  // namespace karvel::cli
