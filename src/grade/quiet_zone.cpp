/*
 * Measures the clear paper beside a symbol and turns it into graded parameters. clear_beside walks
 * outward from one side of the symbol in a local image, one line of dots at a time. It stops at
 * the first line holding a dark dot or lying wholly off the ticket. quiet_zone_parameter converts
 * that run into modules, less the growth that eats into it, and grades the fraction of the
 * required zone. on_ticket_parameter separately grades F a symbol whose bounds pass the page's
 * edge.
 */
#include "grade/quiet_zone.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "grade/grade_scale.h"

namespace karvel::grade {

ClearRun clear_beside(const LocalImage& view, const SymbolFrame& frame, Side side, long limit) {
  // For before and after, each line out runs across the symbol's height; for above and below,
  // across its length.
  const bool along = side == Side::before || side == Side::after;
  const long band = along ? frame.height : frame.length;
  ClearRun run;
  for (long d = 1; d <= limit; ++d) {
    bool any_dark = false, any_on_ticket = false;
    // The scan of a line stops at its first dark dot, so any_dark holds the last cell read rather
    // than accumulating.
    for (long k = 0; k < band && !any_dark; ++k) {
      long u = 0, v = 0;
      switch (side) {
        case Side::before: u = -d, v = k; break;
        case Side::after: u = frame.length - 1 + d, v = k; break;
        case Side::above: u = k, v = -d; break;
        case Side::below: u = k, v = frame.height - 1 + d; break;
      }
      const Cell cell = view.at(u, v);
      any_dark = cell == Cell::dark;
      any_on_ticket = any_on_ticket || cell != Cell::off_ticket;
    }
    // A line with ink ends the run at the previous distance: if the line at d = 3 has a dark dot,
    // dots stays 2.
    if (any_dark) return run;
    // A line with no cell on the ticket means the paper ended before anything printed was met.
    if (!any_on_ticket) {
      run.ticket_edge = true;
      return run;
    }
    run.dots = d;
  }
  // Every line up to limit was clear, so the true zone may be wider than dots records.
  run.open = true;
  return run;
}

Parameter quiet_zone_parameter(const std::string& name, const ClearRun& run, double required_modules,
                               double module_dots, double growth) {
  // A neighbour's dot grows towards the symbol as the symbol's bar grows
  // towards it; the ticket's edge and open paper do not.
  const double narrowed = run.ticket_edge || run.open ? growth / 2 : growth;
  // Example: 12 clear dots, growth 2, ended by a neighbour's dot, module 2.5 dots: (12 - 2) / 2.5
  // = 4 modules. A module under one dot is treated as one dot.
  double modules = std::max(0.0, static_cast<double>(run.dots) - narrowed) / std::max(1.0, module_dots);
  if (run.open) modules = std::min(modules, required_modules);  // looked no further
  Parameter p;
  p.name = name;
  p.measure = modules;
  // Each threshold sits just below 1, 0.8, 0.6 or 0.4, so a ratio computed as exactly one of these
  // still reaches that grade despite rounding.
  p.grade = grade_at_least(modules / required_modules, {1.0 - 1e-9, 0.8 - 1e-9, 0.6 - 1e-9, 0.4 - 1e-9});
  // Rounded down to tenths, so 3.96 shows as 3.9; the 1e-9 keeps a value computed as 3.9999999999
  // from showing 3.9.
  p.value = number_text(std::floor(modules * 10 + 1e-9) / 10) + " of " + number_text(required_modules) + " modules";
  if (run.ticket_edge && p.grade < 4) p.value += " to the ticket's edge";
  return p;
}

Parameter on_ticket_parameter(const render::PlacedSymbol& symbol, int page_width, int page_height) {
  const render::FilledRect& b = symbol.bounds;
  struct Beyond {
    double by;
    const char* edge;
  };
  // Each entry is how many dots the bounds pass that edge; it is negative when the symbol lies
  // inside it.
  const std::array<Beyond, 4> sides = {{{-b.x, "left"},
                                        {-b.y, "top"},
                                        {b.x + b.width - page_width, "right"},
                                        {b.y + b.height - page_height, "bottom"}}};
  // Ties keep the earlier side, in the order left, top, right, bottom.
  const Beyond* worst = &sides[0];
  for (const Beyond& s : sides) {
    if (s.by > worst->by) worst = &s;
  }
  Parameter p;
  p.name = "extent";
  p.measure = std::max(0.0, worst->by);
  // Under half a dot beyond counts as within, and the grade stays at its default of 4.
  if (worst->by < 0.5) {
    p.value = "within the ticket";
    return p;
  }
  p.grade = 0;
  // Rounded up, so 2.3 dots beyond is reported as 3.
  p.value = "beyond the ticket's " + std::string(worst->edge) + " edge by " + number_text(std::ceil(worst->by)) +
            " dots";
  return p;
}

}  // namespace karvel::grade
