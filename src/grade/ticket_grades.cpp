#include "grade/ticket_grades.h"

#include "grade/page_grades.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace karvel::grade {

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
  for (SymbolGrade& g : grade_page(page, raster, options)) {
    int slot = -1;
    for (std::size_t i = 0; i < slot_ranges.size(); ++i) {
      if (g.offset >= slot_ranges[i].begin && g.offset < slot_ranges[i].end) slot = static_cast<int>(i);
    }
    out.push_back({slot, std::move(g)});
  }
  return out;
}

}  // namespace karvel::grade
