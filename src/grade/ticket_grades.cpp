#include "grade/ticket_grades.h"

#include <algorithm>
#include <optional>
#include <string>

#include "form/element_catalogue.h"
#include "form/form.h"
#include "grade/linear_grader.h"
#include "grade/page_grades.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace karvel::grade {

SymbolPlace place_of(const render::PlacedSymbol& symbol) {
  return {symbol.symbology, symbol.turn, symbol.anchor_x, symbol.anchor_y};
}

// A bar's half-dot past the edge is the rounding of its place, not a cut.
bool leaves_page(const render::PlacedSymbol& symbol, int page_width, int page_height) {
  constexpr double slack = 0.5;
  const render::FilledRect& b = symbol.bounds;
  return b.x < -slack || b.y < -slack || b.x + b.width > page_width + slack || b.y + b.height > page_height + slack;
}

std::vector<SlotGrade> grade_ticket(const Form& form, GradeOptions options) {
  const FirstCopy first = encode_first_copy(form);
  return grade_ticket(form, first.job, first.slot_ranges, options);
}

namespace {

// The renderer could not make the symbol from its data.
bool symbol_not_made(const render::Finding& f) {
  return f.kind == render::FindingKind::symbol_refused || f.kind == render::FindingKind::symbol_data_too_long ||
         f.kind == render::FindingKind::unframed_symbol;
}

// The renderer's word on a symbol it could not make, without its lead-in:
// the grade says it was not printed.
std::string why_not_made(const render::Finding& f) {
  constexpr std::string_view lead = "symbol not printed: ";
  return f.message.starts_with(lead) ? f.message.substr(lead.size()) : f.message;
}

int slot_at(std::size_t offset, const SlotRanges& ranges) {
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (offset >= ranges[i].begin && offset < ranges[i].end) return static_cast<int>(i);
  }
  return -1;
}

// The symbology a slot's kind asks for, or nothing for a kind that draws no symbol.
std::optional<Symbology> symbol_kind(const Form& form, int slot) {
  if (slot < 0 || slot >= Form::encoded_slot_count) return std::nullopt;
  const ElementKind* kind = find_element_kind(form.slot(slot).font);
  if (kind == nullptr || (kind->element_class != ElementClass::barcode && kind->element_class != ElementClass::qr)) {
    return std::nullopt;
  }
  return kind->symbology;
}

// A ticket larger than a printer prints is refused before anything is
// drawn: its page alone could take gigabytes.
std::optional<SlotGrade> ticket_not_drawn(const render::TicketGeometry& geometry) {
  const std::optional<std::string> beyond = render::size_beyond_printer(geometry);
  if (!beyond) return std::nullopt;
  return SlotGrade{-1, not_printed("ticket", 0, *beyond + ": nothing drawn"), {}, false, {}};
}

// The drawn symbols graded, in print order, each given the slot whose
// bytes drew it.
std::vector<SlotGrade> drawn_grades(const render::RenderResult& rendered, const SlotRanges& slot_ranges,
                                    const GradeOptions& options) {
  std::vector<SlotGrade> out;
  if (rendered.pages.empty() || rendered.pages.front().symbols.empty()) return out;
  const render::Page& page = rendered.pages.front();
  const raster::PageRaster raster = raster::rasterise(page);
  std::vector<SymbolGrade> grades = grade_page(page, raster, options);
  for (std::size_t s = 0; s < grades.size(); ++s) {
    const int slot = slot_at(grades[s].offset, slot_ranges);
    out.push_back({slot, std::move(grades[s]), place_of(page.symbols[s]),
                   leaves_page(page.symbols[s], page.width, page.height), {}});
  }
  return out;
}

void in_print_order(std::vector<SlotGrade>& grades) {
  std::stable_sort(grades.begin(), grades.end(),
                   [](const SlotGrade& a, const SlotGrade& b) { return a.grade.offset < b.grade.offset; });
}

}  // namespace

std::vector<SlotGrade> grade_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges,
                                    GradeOptions options) {
  const render::TicketGeometry geometry = render::geometry_of(form);
  if (std::optional<SlotGrade> refused = ticket_not_drawn(geometry)) return {std::move(*refused)};
  options.dots_per_inch = geometry.dots_per_inch;
  const render::RenderResult rendered = render::render_ticket(first_copy, 0, geometry);
  std::vector<SlotGrade> out = drawn_grades(rendered, slot_ranges, options);
  auto graded = [&out](int slot) {
    return std::any_of(out.begin(), out.end(), [slot](const SlotGrade& g) { return g.slot == slot; });
  };
  // What the form asks for and the dots do not hold: the renderer's word
  // on the symbol first, then an edge that left nothing of it.
  for (const bool edge : {false, true}) {
    if (!options.unprinted) break;
    for (const render::Finding& f : rendered.findings) {
      if (edge ? f.kind != render::FindingKind::beyond_edge : !symbol_not_made(f)) continue;
      const int slot = slot_at(f.offset, slot_ranges);
      const std::optional<Symbology> symbology = symbol_kind(form, slot);
      if (!symbology || graded(slot)) continue;
      std::string reason = edge ? "lies wholly beyond the ticket's edge" : why_not_made(f);
      out.push_back({slot, not_printed(symbology_name(*symbology), f.offset, std::move(reason)), {}, false, {}});
    }
  }
  in_print_order(out);
  return out;
}

std::vector<SlotGrade> grade_job_ticket(std::string_view job, const render::TicketGeometry& geometry,
                                        GradeOptions options) {
  if (std::optional<SlotGrade> refused = ticket_not_drawn(geometry)) return {std::move(*refused)};
  options.dots_per_inch = geometry.dots_per_inch;
  const render::RenderResult rendered = render::render_ticket(job, 0, geometry);
  std::vector<SlotGrade> out = drawn_grades(rendered, SlotRanges{}, options);
  for (const render::Finding& f : rendered.findings) {
    if (symbol_not_made(f)) out.push_back({-1, not_printed("symbol", f.offset, why_not_made(f)), {}, false, {}});
  }
  in_print_order(out);
  return out;
}

std::vector<SlotGrade> slot_grades_of_copy(const std::vector<render::PlacedSymbol>& symbols,
                                           std::vector<SymbolGrade> grades, const std::vector<SlotGrade>& first_copy,
                                           int page_width, int page_height) {
  std::vector<SlotGrade> out;
  const std::size_t count = std::min(symbols.size(), grades.size());
  out.reserve(count);
  std::size_t next = 0;  // copy 1's symbols before it are matched or stepped over
  for (std::size_t s = 0; s < count; ++s) {
    const SymbolPlace place = place_of(symbols[s]);
    const auto same = std::find_if(first_copy.begin() + static_cast<std::ptrdiff_t>(next), first_copy.end(),
                                   [&place](const SlotGrade& g) { return g.grade.printed && g.place == place; });
    int slot = -1;
    if (same != first_copy.end()) {
      slot = same->slot;
      next = static_cast<std::size_t>(same - first_copy.begin()) + 1;
    }
    const bool leaves = page_width > 0 && page_height > 0 && leaves_page(symbols[s], page_width, page_height);
    out.push_back({slot, std::move(grades[s]), place, leaves, {}});
  }
  return out;
}

}  // namespace karvel::grade
