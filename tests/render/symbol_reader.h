#pragma once
// Reads a symbol back with ZXing, as a scanner would read the printed
// ticket: from a page rasterised in memory, a PNG the tool wrote or the
// window's own pixels.

#include <ZXing/BarcodeFormat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "raster/page_raster.h"

namespace karvel::render::testing {

// Grey pixels, one byte each, row after row `row_bytes` apart.
struct GreyImage {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int row_bytes = 0;
};

// The decoded text (UTF-8), or nothing when no symbol of `format` reads.
std::optional<std::string> read_symbol(const GreyImage& image, ZXing::BarcodeFormat format);
std::optional<std::string> read_symbol(const raster::PageRaster& raster, ZXing::BarcodeFormat format);

}  // namespace karvel::render::testing
