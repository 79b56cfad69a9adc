#pragma once
// Jobs rendered, drawn and graded as the checks grade them, for the
// grader's tests.

#include <string>
#include <vector>

#include "grade/symbol_grade.h"
#include "raster/page_raster.h"
#include "render/page.h"

namespace karvel::grade::testing {

struct Printed {
  render::Page page;
  raster::PageRaster raster;
};

// The first ticket of `job` (closed by "<p>" here), at 203 dpi on the
// default 6 × 3.25 inch ticket.
Printed print(const std::string& job);

std::vector<SymbolGrade> grades_of(const Printed& printed, double growth = 0);
std::vector<SymbolGrade> grades_of(const std::string& job, double growth = 0);

// "B (3.0) quiet zone left 8 of 10 modules": what a failing expectation shows.
std::string describe(const SymbolGrade& grade);

// The parameter of that name; fails the test when there is none.
const Parameter& parameter(const SymbolGrade& grade, const std::string& name);

}  // namespace karvel::grade::testing
