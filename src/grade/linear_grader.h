#pragma once
// A linear symbol graded as a verifier grades one: ten scan lines across
// the middle of the bars, each a reflectance profile (scan_profile.h) of
// the grown print, and the symbol-wide parameters beside them.

#include "grade/symbol_grade.h"
#include "raster/page_raster.h"
#include "render/page.h"

namespace karvel::grade {

// "EAN-13", "Code 128", ... as grades name them; "QR" for QR.
const char* symbology_name(Symbology symbology);

SymbolGrade grade_linear(const render::Page& page, const raster::PageRaster& raster,
                         const render::PlacedSymbol& symbol, const GradeOptions& options);

}  // namespace karvel::grade
