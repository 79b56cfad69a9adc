#pragma once
// Reads a symbol back from a rasterised page with ZXing, as a scanner
// would read the printed ticket.

#include <ZXing/BarcodeFormat.h>

#include <optional>
#include <string>

#include "raster/page_raster.h"

namespace karvel::render::testing {

// The decoded text (UTF-8), or nothing when no symbol of `format` reads.
std::optional<std::string> read_symbol(const raster::PageRaster& raster, ZXing::BarcodeFormat format);

}  // namespace karvel::render::testing
