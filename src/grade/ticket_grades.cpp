#include "grade/ticket_grades.h"

#include <algorithm>

#include "grade/page_grades.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace karvel::grade {

SymbolPlace place_of(const render::PlacedSymbol& symbol) {
  return {symbol.symbology, symbol.turn, symbol.anchor_x, symbol.anchor_y};
}

std::vector<SlotGrade> grade_ticket(const Form& form, GradeOptions options) {
  const FirstCopy first = encode_first_copy(form);
  return grade_ticket(form, first.job, first.slot_ranges, options);
}

std::vector<SlotGrade> grade_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges,
                                    GradeOptions options) {
  const render::TicketGeometry geometry = render::geometry_of(form);
  options.dots_per_inch = geometry.dots_per_inch;
  const render::RenderResult rendered = render::render_ticket(first_copy, 0, geometry);
  std::vector<SlotGrade> out;
  if (rendered.pages.empty() || rendered.pages.front().symbols.empty()) return out;
  const render::Page& page = rendered.pages.front();
  const raster::PageRaster raster = raster::rasterise(page);
  std::vector<SymbolGrade> grades = grade_page(page, raster, options);
  for (std::size_t s = 0; s < grades.size(); ++s) {
    int slot = -1;
    for (std::size_t i = 0; i < slot_ranges.size(); ++i) {
      if (grades[s].offset >= slot_ranges[i].begin && grades[s].offset < slot_ranges[i].end) slot = static_cast<int>(i);
    }
    out.push_back({slot, std::move(grades[s]), place_of(page.symbols[s])});
  }
  return out;
}

std::vector<SlotGrade> slot_grades_of_copy(const std::vector<render::PlacedSymbol>& symbols,
                                           std::vector<SymbolGrade> grades, const std::vector<SlotGrade>& first_copy) {
  std::vector<SlotGrade> out;
  const std::size_t count = std::min(symbols.size(), grades.size());
  out.reserve(count);
  std::size_t next = 0;  // copy 1's symbols before it are matched or stepped over
  for (std::size_t s = 0; s < count; ++s) {
    const SymbolPlace place = place_of(symbols[s]);
    const auto same = std::find_if(first_copy.begin() + static_cast<std::ptrdiff_t>(next), first_copy.end(),
                                   [&place](const SlotGrade& g) { return g.place == place; });
    int slot = -1;
    if (same != first_copy.end()) {
      slot = same->slot;
      next = static_cast<std::size_t>(same - first_copy.begin()) + 1;
    }
    out.push_back({slot, std::move(grades[s]), place});
  }
  return out;
}

}  // namespace karvel::grade
