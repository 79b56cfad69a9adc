/*
 * Grades each symbol on the page in print order. Growth is held to ±largest_growth_dots (0 when
 * not finite) once, then each symbol goes to the QR grader or the linear grader. A symbol whose
 * module or bounds fail the size checks instead gets a grade with one parameter, "size", at 0.
 */
#include "grade/page_grades.h"

#include <algorithm>
#include <cmath>

#include "grade/linear_grader.h"
#include "grade/qr_grader.h"
#include "grade/symbol_view.h"

namespace karvel::grade {
namespace {

// A symbol this large in its module or its extent is not graded; a forged
// job could otherwise ask for pictures of gigabytes.
constexpr int largest_module_dots = 255;

bool gradable(const render::PlacedSymbol& symbol) {
  // Module 1 to 255 dots, bounds finite and at least a dot each way, and an area under a quarter
  // of largest_view_dots; anything else is not graded.
  if (symbol.module_dots < 1 || symbol.module_dots > largest_module_dots) return false;
  const render::FilledRect& b = symbol.bounds;
  if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) || !std::isfinite(b.height)) return false;
  return b.width >= 1 && b.height >= 1 && b.width * b.height < static_cast<double>(largest_view_dots) / 4;
}

SymbolGrade not_graded(const render::PlacedSymbol& symbol) {
  SymbolGrade out;
  out.offset = symbol.offset;
  out.symbology = symbol.symbology == Symbology::qr ? "QR" : "barcode";
  out.two_dimensional = symbol.symbology == Symbology::qr;
  out.parameters.push_back({"size", 0, 0, "too large to grade"});
  settle(out);
  return out;
}

}  // namespace

std::vector<SymbolGrade> grade_page(const render::Page& page, const raster::PageRaster& raster,
                                    const GradeOptions& options) {
  GradeOptions held = options;
  // Clamped here so both graders see the same bounded growth.
  held.growth = std::isfinite(options.growth) ? std::clamp(options.growth, -largest_growth_dots, largest_growth_dots) : 0;
  std::vector<SymbolGrade> grades;
  grades.reserve(page.symbols.size());
  for (const render::PlacedSymbol& symbol : page.symbols) {
    if (!gradable(symbol)) {
      grades.push_back(not_graded(symbol));
    } else if (symbol.symbology == Symbology::qr) {
      grades.push_back(grade_qr(page, raster, symbol, held));
    } else {
      grades.push_back(grade_linear(page, raster, symbol, held));
    }
  }
  return grades;
}

}  // namespace karvel::grade
