#pragma once
// Draws a run of text from real glyphs, each character stretched to its
// character cell as the layout preview stretches its screen faces, so the
// printed ticket shows the preview's faces at the printer's dots.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "raster/dot_canvas.h"
#include "raster/glyph_cache.h"
#include "raster/page_raster.h"
#include "render/page.h"

namespace karvel::raster {

class TextDrawer {
 public:
  explicit TextDrawer(GlyphCache& glyphs) : glyphs_(glyphs) {}

  // Draws the run; what did not draw as written is added to `findings`
  // at `offset`, each missing character once per page.
  void draw(DotCanvas& canvas, const render::TextRun& run, std::size_t offset,
            std::vector<RasterFinding>& findings);

  // A new page: missing characters are reported afresh.
  void start_page() { reported_.clear(); }

 private:
  void report_missing(std::uint32_t code, std::string_view family, std::size_t offset,
                      std::vector<RasterFinding>& findings);

  GlyphCache& glyphs_;
  std::set<std::pair<std::string, std::uint32_t>> reported_;  // family and character, said on this page
};

}  // namespace karvel::raster
