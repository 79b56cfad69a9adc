#pragma once
// The one picture of a printed ticket: a page of the renderer drawn at the
// printer's dots, each dot black or white, never grey, as a thermal head
// prints. Rectangles and pictures are exact; text is drawn from the glyphs
// of the faces the layout preview shows (text_drawer.h). Every picture of
// a ticket (the window's printed view, `karvel render`, `karvel serve`,
// the checks) comes from here.

#include <chrono>
#include <cstdint>
#include <vector>

#include "render/page.h"

namespace karvel::raster {

// What did not draw as written, with its kind among the renderer's
// (render::FindingKind: missing_glyph, face_not_found, text_too_large).
using RasterFinding = render::Finding;

// One byte per dot, 0 for black and 255 for white paper.
struct PageRaster {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row by row from the top
  // What did not draw as written: a character the face has no glyph for,
  // a face that is not installed. Offsets are those of the page's items.
  std::vector<RasterFinding> findings;
  // The deadline came before every item was drawn: the picture is partial.
  bool stopped = false;
  bool black(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] == 0;
  }
};

struct RasterOptions {
  bool text = true;  // false leaves text out, so that only symbols and pictures remain
  // Past this, no further item is drawn and the picture is marked stopped
  // (a server answering within a time).
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Glyphs are kept per thread between calls, so each thread may rasterise
// on its own.
PageRaster rasterise(const render::Page& page, const RasterOptions& options = {});

}  // namespace karvel::raster
