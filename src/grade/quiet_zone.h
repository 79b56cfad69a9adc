#pragma once
// The quiet zones: clear paper beside a symbol, up to the ticket's edge or
// the first dot of anything else printed there.

#include <string>

#include "grade/symbol_grade.h"
#include "grade/symbol_view.h"
#include "render/page.h"

namespace karvel::grade {

enum class Side { before, after, above, below };  // left, right, top, bottom as the symbol reads

struct ClearRun {
  long dots = 0;           // clear dots next to the symbol
  bool ticket_edge = false;  // the ticket ends there
  bool open = false;       // clear as far as was looked
};

// Clear dots beyond the symbol's `side`, across the band the symbol spans,
// looking at most `limit` dots out.
ClearRun clear_beside(const LocalImage& view, const SymbolFrame& frame, Side side, long limit);

// The quiet zone graded against `required_modules`: A when whole, then
// B from 80 %, C from 60 %, D from 40 %. Growth narrows it: the symbol's
// bar and a neighbour's dot each grow into it.
Parameter quiet_zone_parameter(const std::string& name, const ClearRun& run, double required_modules,
                               double module_dots, double growth);

// F when any of the symbol lies beyond the ticket's edge: that part is not
// printed.
Parameter on_ticket_parameter(const render::PlacedSymbol& symbol, int page_width, int page_height);

}  // namespace karvel::grade
