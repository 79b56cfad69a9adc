#pragma once
// A QR symbol graded as a two-dimensional verifier grades one: read from
// the grown print, module reflectances at the grid's centres, the fixed
// patterns, the grid's shape and the quiet zone.

#include "grade/symbol_grade.h"
#include "raster/page_raster.h"
#include "render/page.h"

namespace karvel::grade {

SymbolGrade grade_qr(const render::Page& page, const raster::PageRaster& raster, const render::PlacedSymbol& symbol,
                     const GradeOptions& options);

}  // namespace karvel::grade
