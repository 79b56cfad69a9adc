#pragma once
// A page drawn into memory at one byte per dot, 0 for black and 255 for
// white paper, so that core code and tests can look at a ticket without a
// GUI. Rectangles and pictures are exact; text prints as a filled box per
// character cell (glyphs are the Qt painter's business).

#include <cstdint>
#include <vector>

#include "render/page.h"

namespace karvel::render {

struct PageRaster {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row by row from the top
  bool black(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] == 0; }
};

struct RasterOptions {
  bool text_boxes = true;  // false leaves text out
};

PageRaster rasterise(const Page& page, const RasterOptions& options = {});

}  // namespace karvel::render
