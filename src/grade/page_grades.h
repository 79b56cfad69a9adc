#pragma once
// Every symbol of a rendered ticket graded on its dots: the page says
// where each symbol lies and which bars are its own, the raster is the
// print (the one picture of the ticket, text and all).

#include <vector>

#include "grade/symbol_grade.h"
#include "raster/page_raster.h"
#include "render/page.h"

namespace karvel::grade {

// In the order the symbols were printed.
std::vector<SymbolGrade> grade_page(const render::Page& page, const raster::PageRaster& raster,
                                    const GradeOptions& options);

// Print growth beyond this many dots either way is not a head, and is held
// to it.
inline constexpr double largest_growth_dots = 8;

}  // namespace karvel::grade
