#pragma once
// A symbol and its surroundings as a reader meets them: the dots of the
// page turned back so the symbol reads left to right, top side up. Local
// dot (u, v) counts from the symbol's own top-left dot, u along the
// reading direction, v down the bars.

#include <cstdint>
#include <utility>
#include <vector>

#include "raster/page_raster.h"
#include "render/page.h"

namespace karvel::grade {

enum class Cell : std::uint8_t { light, dark, off_ticket };

// How local dots lie on the page.
struct SymbolFrame {
  int length = 0, height = 0;  // the symbol's extent in local dots
  long origin_x = 0, origin_y = 0;  // the page dot of local (0, 0)
  int du_x = 1, du_y = 0, dv_x = 0, dv_y = 1;

  std::pair<long, long> page_point(long u, long v) const {
    return {origin_x + u * du_x + v * dv_x, origin_y + u * du_y + v * dv_y};
  }
  std::pair<long, long> local_point(long x, long y) const {
    const long dx = x - origin_x, dy = y - origin_y;
    return {dx * du_x + dy * du_y, dx * dv_x + dy * dv_y};
  }
};

SymbolFrame frame_of(const render::PlacedSymbol& symbol);

// Room around the symbol, dots.
struct Margins {
  int before = 0, after = 0, above = 0, below = 0;
};

// A local picture: dots from u = -margins.before, v = -margins.above.
class LocalImage {
 public:
  LocalImage() = default;
  LocalImage(const SymbolFrame& frame, const Margins& margins, Cell fill);

  Cell at(long u, long v) const {
    const long i = u + u0_, j = v + v0_;
    if (i < 0 || j < 0 || i >= width_ || j >= height_) return Cell::off_ticket;
    return cells_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)];
  }
  void set(long u, long v, Cell cell) {
    const long i = u + u0_, j = v + v0_;
    if (i < 0 || j < 0 || i >= width_ || j >= height_) return;
    cells_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)] = cell;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  int first_u() const { return -u0_; }
  int first_v() const { return -v0_; }

 private:
  int width_ = 0, height_ = 0, u0_ = 0, v0_ = 0;
  std::vector<Cell> cells_;
};

// The printed dots around the symbol, every element of the ticket in them;
// dots beyond the ticket are off_ticket.
LocalImage printed_view(const raster::PageRaster& raster, const SymbolFrame& frame, const Margins& margins);

// The symbol's own bars alone, as it was drawn: the ideal the print is
// measured against.
LocalImage own_bars(const render::Page& page, const render::PlacedSymbol& symbol, const SymbolFrame& frame,
                    const Margins& margins);

// A local picture no larger than this is graded; a forged job's giant
// symbol is not (dots).
inline constexpr long largest_view_dots = long{16} << 20;

}  // namespace karvel::grade
