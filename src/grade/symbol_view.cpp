/*
 * Builds pictures of a symbol in its own reading frame. frame_of turns the symbol's bounds and
 * turn into an origin and unit axes. printed_view samples the page raster through that frame.
 * own_bars paints the symbol's own filled rectangles into a light image as the ideal. Both take
 * the same frame and margins, so their cells compare one to one.
 */
#include "grade/symbol_view.h"

#include <algorithm>
#include <cmath>

#include "render/turn.h"
#include "render/whole_dots.h"

namespace karvel::grade {

using render::whole;

SymbolFrame frame_of(const render::PlacedSymbol& symbol) {
  const long x0 = whole(symbol.bounds.x), x1 = whole(symbol.bounds.x + symbol.bounds.width);
  const long y0 = whole(symbol.bounds.y), y1 = whole(symbol.bounds.y + symbol.bounds.height);
  // Extents are clamped to 0 through 2^20 dots so they fit an int.
  const int across = static_cast<int>(std::clamp<long>(x1 - x0, 0, 1 << 20));
  const int down = static_cast<int>(std::clamp<long>(y1 - y0, 0, 1 << 20));
  const render::TurnAxes axes = render::axes_of(symbol.turn);
  // When du_x is 0, u runs along the page's y axis, so the symbol's length is its vertical extent.
  const bool sideways = axes.du_x == 0;  // reads down or up the page
  SymbolFrame f;
  f.length = sideways ? down : across;
  f.height = sideways ? across : down;
  // The symbol's first dot is the first of its bounds on an axis the turn
  // keeps, the last on one it reverses (turned_dot counts that one from -1).
  const auto [first_x, first_y] = render::turned_dot(0, 0, symbol.turn);
  // Example: if the turn reverses x, first_x is -1 and the origin is x1 - 1, the rightmost dot of
  // the bounds.
  f.origin_x = first_x < 0 ? x1 - 1 : x0;
  f.origin_y = first_y < 0 ? y1 - 1 : y0;
  f.du_x = axes.du_x;
  f.du_y = axes.du_y;
  f.dv_x = axes.dv_x;
  f.dv_y = axes.dv_y;
  return f;
}

LocalImage::LocalImage(const SymbolFrame& frame, const Margins& margins, Cell fill)
    : width_(frame.length + margins.before + margins.after),
      height_(frame.height + margins.above + margins.below),
      u0_(margins.before),
      v0_(margins.above) {
  // An empty or oversized picture gets zero size; at then returns off_ticket everywhere and set
  // does nothing.
  if (width_ <= 0 || height_ <= 0 || static_cast<long>(width_) * height_ > largest_view_dots) {
    width_ = height_ = 0;
    return;
  }
  cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

LocalImage printed_view(const raster::PageRaster& raster, const SymbolFrame& frame, const Margins& margins) {
  LocalImage view(frame, margins, Cell::off_ticket);
  for (long v = view.first_v(); v < view.first_v() + view.height(); ++v) {
    for (long u = view.first_u(); u < view.first_u() + view.width(); ++u) {
      const auto [x, y] = frame.page_point(u, v);
      // Points outside the raster keep the off_ticket fill.
      if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) continue;
      view.set(u, v, raster.black(static_cast<int>(x), static_cast<int>(y)) ? Cell::dark : Cell::light);
    }
  }
  return view;
}

LocalImage own_bars(const render::Page& page, const render::PlacedSymbol& symbol, const SymbolFrame& frame,
                    const Margins& margins) {
  LocalImage own(frame, margins, Cell::light);
  // An empty picture has nothing to draw into.
  if (own.width() == 0) return own;
  // The item range is clamped to the page's items so a long count cannot read past the end.
  const std::size_t end = std::min(page.items.size(), symbol.first_item + symbol.item_count);
  for (std::size_t i = symbol.first_item; i < end; ++i) {
    const auto* bar = std::get_if<render::FilledRect>(&page.items[i]);
    // Only FilledRect items are painted; other items of the symbol are skipped.
    if (bar == nullptr) continue;
    // The dots whose centres the bar covers, as the rasteriser fills them.
    const long x0 = whole(bar->x), x1 = whole(bar->x + bar->width);
    const long y0 = whole(bar->y), y1 = whole(bar->y + bar->height);
    // A bar over the size limit is skipped; set drops any dot that falls outside the margins.
    if ((x1 - x0) * (y1 - y0) > largest_view_dots) continue;
    for (long y = y0; y < y1; ++y) {
      for (long x = x0; x < x1; ++x) {
        const auto [u, v] = frame.local_point(x, y);
        own.set(u, v, Cell::dark);
      }
    }
  }
  return own;
}

}  // namespace karvel::grade
