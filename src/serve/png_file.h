#pragma once
// A rasterised ticket written as a PNG file: one bit per dot, black on
// white, with the printer's resolution recorded, so a viewer shows the
// ticket at its real size. libpng, no toolkit.

#include <optional>
#include <string>

#include "render/page_raster.h"

namespace karvel::serve {

// Nothing on success, else what went wrong. The file is complete or absent.
std::optional<std::string> write_png(const std::string& path, const render::PageRaster& raster, int dots_per_inch);

}  // namespace karvel::serve
