#pragma once
// A rasterised ticket written as a PNG file: 1-bit grayscale, one bit per
// dot, black on white, with the printer's resolution recorded, so a viewer
// shows the ticket at its real size. libpng, no toolkit. `karvel render`
// and `karvel serve` both write through here, so the same ticket gives the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "error/result.h"
#include "raster/page_raster.h"

namespace karvel::raster {

// One row of dots (0 black, 255 white) as a 1-bit row: eight
// dots a byte, the first in the high bit, a set bit white.
void pack_row(const std::uint8_t* dots, std::size_t width, std::uint8_t* packed);

// The file complete, or the error and no file: an empty ticket (bad_value),
// a file that cannot be made (cannot_open), a failed encoding or write
// (write_failed).
Result<void> write_png(const std::string& path, const PageRaster& raster, int dots_per_inch);

// write_png into the descriptor `fd` of a file the caller made, which it
// takes and closes whatever happens; the error names the file `name`, as
// "NAME: reason". The caller removes a file left incomplete.
Result<void> write_png(int fd, std::string_view name, const PageRaster& raster, int dots_per_inch);

// The same into a file the caller opened; false when encoding or writing failed.
bool write_png(std::FILE* file, const PageRaster& raster, int dots_per_inch);

}  // namespace karvel::raster
