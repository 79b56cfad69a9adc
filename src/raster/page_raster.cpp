/*
 * Rasterises a renderer page into a white, one-byte-per-dot picture by drawing its items in order
 * onto a DotCanvas over that picture. PageDrawer visits each item with std::visit: rectangles fill
 * directly, outline boxes become four bars, bitmaps are copied dot by dot through a turned
 * mapping, and text goes to TextDrawer with the item's offset so its findings point back to the
 * item. Once the deadline has passed, drawing stops before the next item and the raster is marked
 * stopped.
 */
#include "raster/page_raster.h"

#include <cmath>

#include "raster/dot_canvas.h"
#include "raster/glyph_cache.h"
#include "raster/text_drawer.h"

namespace karvel::raster {
namespace {

class PageDrawer {
 public:
  PageDrawer(PageRaster& raster, GlyphCache& glyphs, const RasterOptions& options)
      : raster_(raster), canvas_(raster), text_(glyphs), options_(options) {}

  void draw(const render::Page& page) {
    // Without a deadline the clock is never read.
    const bool timed = options_.deadline != std::chrono::steady_clock::time_point::max();
    for (std::size_t i = 0; i < page.items.size(); ++i) {
      if (timed && std::chrono::steady_clock::now() > options_.deadline) {
        raster_.stopped = true;
        return;
      }
      // A page with fewer offsets than items reports offset 0 for the rest.
      offset_ = i < page.item_offsets.size() ? page.item_offsets[i] : 0;
      std::visit([this](const auto& item) { draw(item); }, page.items[i]);
    }
  }

 private:
  void draw(const render::FilledRect& rect) { canvas_.fill(rect); }

  void draw(const render::OutlineBox& box) {
    // Each bar is box.line dots thick inside the box, and the corners are covered by two bars.
    canvas_.fill({box.x, box.y, box.width, box.line});
    canvas_.fill({box.x, box.y + box.height - box.line, box.width, box.line});
    canvas_.fill({box.x, box.y, box.line, box.height});
    canvas_.fill({box.x + box.width - box.line, box.y, box.line, box.height});
  }

  // One dot per picture dot, turned with the picture.
  void draw(const render::Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return;
    // A picture whose dot count is not width times height is skipped rather than read past its
    // end.
    if (bitmap.dark.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) return;
    TurnedDots dots(canvas_, bitmap.x, bitmap.y, bitmap.turn);
    const TurnedDots::Span span = dots.visible(0, bitmap.width, 0, bitmap.height);
    if (span.empty()) return;
    for (long v = span.v0; v < span.v1; ++v) {
      const std::size_t row = static_cast<std::size_t>(v) * static_cast<std::size_t>(bitmap.width);
      for (long u = span.u0; u < span.u1; ++u) {
        if (bitmap.dark[row + static_cast<std::size_t>(u)]) dots.set_visible(u, v);
      }
    }
  }

  void draw(const render::TextRun& run) {
    if (options_.text) text_.draw(canvas_, run, offset_, raster_.findings);
  }

  PageRaster& raster_;
  DotCanvas canvas_;
  TextDrawer text_;
  const RasterOptions& options_;
  std::size_t offset_ = 0;
};

}  // namespace

PageRaster rasterise(const render::Page& page, const RasterOptions& options) {
  // FreeType's objects belong to one thread; each keeps its own glyphs.
  thread_local GlyphCache glyphs;
  PageRaster raster;
  raster.width = std::max(page.width, 0);
  raster.height = std::max(page.height, 0);
  // 255 is white paper, so dots no item touches stay blank.
  raster.pixels.assign(static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height), 255);
  PageDrawer(raster, glyphs, options).draw(page);
  return raster;
}

}  // namespace karvel::raster
