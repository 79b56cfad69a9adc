/*
 * Draws a Page's display list into a PageRaster at one byte per dot. rasterise sizes the buffer
 * from the page (a negative size becomes 0), paints it all white, then hands each item, in list
 * order, to the matching Canvas::draw overload. Every overload ends in fill, which only ever
 * blackens whole dots clipped to the raster, so items add black and their order does not change
 * the result. Bitmap dots and text cells are placed relative to their anchor and turned about it
 * before filling.
 */
#include "render/page_raster.h"

#include <algorithm>
#include <cmath>

#include "render/turn.h"

namespace karvel::render {
namespace {

class Canvas {
 public:
  explicit Canvas(PageRaster& raster) : r_(raster) {}

  // Fills the dots whose centres lie inside the rectangle, clipped to the page.
  void fill(const FilledRect& rect) {
    // Both edges round to the nearest dot, so x 2.4 and width 3 give x0 2 and x1 5, filling dots 2
    // to 4; clamping to the page keeps the row iterators in range, and a rectangle wholly off the
    // page fills nothing.
    const auto x0 = clamp(std::lround(rect.x), r_.width), x1 = clamp(std::lround(rect.x + rect.width), r_.width);
    const auto y0 = clamp(std::lround(rect.y), r_.height), y1 = clamp(std::lround(rect.y + rect.height), r_.height);
    for (long y = y0; y < y1; ++y) {
      auto row = r_.pixels.begin() + y * r_.width;
      std::fill(row + x0, row + x1, std::uint8_t{0});
    }
  }

  void draw(const FilledRect& rect, const RasterOptions&) { fill(rect); }

  void draw(const OutlineBox& box, const RasterOptions&) {
    // Four strips of `line` thickness along the box's edges; where they overlap at the corners
    // they simply blacken the same dots twice.
    fill({box.x, box.y, box.width, box.line});
    fill({box.x, box.y + box.height - box.line, box.width, box.line});
    fill({box.x, box.y, box.line, box.height});
    fill({box.x + box.width - box.line, box.y, box.line, box.height});
  }

  void draw(const Bitmap& bitmap, const RasterOptions&) {
    for (int v = 0; v < bitmap.height; ++v) {
      for (int u = 0; u < bitmap.width; ++u) {
        if (!bitmap.dark[static_cast<std::size_t>(v) * static_cast<std::size_t>(bitmap.width) +
                         static_cast<std::size_t>(u)]) {
          continue;
        }
        // Each dark pixel becomes a one-dot square at its place in the picture, turned about the
        // anchor, so a quarter-turned bitmap lands dot for dot.
        fill(turned({static_cast<double>(u), static_cast<double>(v), 1, 1}, bitmap.x, bitmap.y, bitmap.turn));
      }
    }
  }

  // A box per character cell, a little inside it so that neighbours stay
  // apart; spaces print nothing.
  void draw(const TextRun& run, const RasterOptions& options) {
    if (!options.text_boxes) return;
    const double inset_x = run.cell_width * 0.1, inset_y = run.cell_height * 0.1;
    std::size_t k = 0;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const auto c = static_cast<unsigned char>(run.text[i]);
      // UTF-8 continuation bytes are skipped, so `k` counts code points: for "é " the two bytes of
      // é take cell 0 and the space takes cell 1.
      if ((c & 0xC0) == 0x80) continue;  // inside a character
      if (c != ' ') {
        // Cell `k` starts k cell widths along the run; with cell_width 10 the inset is 1, giving a
        // box from 1 to 9 inside the cell.
        const FilledRect cell{static_cast<double>(k) * run.cell_width + inset_x, inset_y,
                              run.cell_width - 2 * inset_x, run.cell_height - 2 * inset_y};
        fill(turned(cell, run.x, run.y, run.turn));
      }
      ++k;
    }
  }

 private:
  static long clamp(long v, int limit) { return std::clamp<long>(v, 0, limit); }
  PageRaster& r_;
};

}  // namespace

PageRaster rasterise(const Page& page, const RasterOptions& options) {
  PageRaster raster;
  raster.width = std::max(page.width, 0);
  raster.height = std::max(page.height, 0);
  raster.pixels.assign(static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height), 255);
  Canvas canvas(raster);
  for (const PageItem& item : page.items) {
    std::visit([&](const auto& i) { canvas.draw(i, options); }, item);
  }
  return raster;
}

}  // namespace karvel::render
