// Arbitrary bytes as a print text: parsing and rendering must end with
// pages and findings, whatever the bytes hold.
//
// Every input is parsed and rendered whole; what is drawn and graded from
// it is bounded, so that each input costs a few milliseconds and the
// target runs thousands of inputs where it ran dozens: the ticket is small
// (a symbol or graphic that passes its edge is clipped, as on any ticket),
// only the first ticket is drawn, and one symbol of a bounded size on it is
// graded. A larger ticket or symbol, or a second one, takes the same paths
// with more dots.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "grade/page_grades.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace {

// 1.5 × 1 inches at 203 dots per inch: 304 × 203 dots.
constexpr karvel::render::TicketGeometry drawn_ticket{203, 1.5, 1.0};
constexpr std::size_t drawn_pages = 1;
// A symbol is graded when its bars' box holds at most this many dots
// (a 10-digit Code 128 at one dot a module and 90 dots tall, or a QR
// version 3 at three dots a module): grading a symbol costs in proportion
// to its dots, several times what drawing the whole ticket does.
constexpr double graded_symbol_dots = 90.0 * 90.0;

bool small_enough(const karvel::render::PlacedSymbol& symbol) {
  const karvel::render::FilledRect& b = symbol.bounds;
  return b.width >= 0 && b.height >= 0 && b.width * b.height <= graded_symbol_dots;
}

// Whether every dot is black or white. The check is the harness's, not the
// code under test: left out of the coverage tracing, which would otherwise
// trace a comparison a dot and spend more time there than in the drawing.
__attribute__((no_sanitize("coverage"))) bool black_or_white(const std::vector<std::uint8_t>& pixels) {
  const std::uint8_t* dot = pixels.data();
  const std::uint8_t* const end = dot + pixels.size();
  std::uint8_t grey = 0;
  for (; dot != end; ++dot) grey |= static_cast<std::uint8_t>(*dot != 0 && *dot != 255);
  return grey == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view job(reinterpret_cast<const char*>(data), size);
  const karvel::render::RenderResult result = karvel::render::render_job(job, drawn_ticket);
  for (const karvel::render::Finding& f : result.findings) {
    if (f.offset > size) __builtin_trap();
  }
  // Drawing is part of rendering: the pages also go through the one
  // rasteriser, text drawn from the faces' glyphs.
  bool graded_any = false;
  for (std::size_t i = 0; i < result.pages.size() && i < drawn_pages; ++i) {
    const karvel::render::Page& page = result.pages[i];
    const karvel::raster::PageRaster dots = karvel::raster::rasterise(page);
    // Only black or white, never grey; what it reports lies in the job.
    if (!black_or_white(dots.pixels)) __builtin_trap();
    for (const karvel::raster::RasterFinding& f : dots.findings) {
      if (f.offset > size) __builtin_trap();
    }
    // One symbol an input, the first of a bounded size, is graded from the
    // dots (the page drawn holds them all, so their quiet zones still
    // meet), on one input in eight at some growth: a grade lies on the
    // scale and names a parameter of its own. Grading costs tens of
    // milliseconds a symbol here, every other step a few.
    if (graded_any) continue;
    karvel::render::Page graded = page;
    graded.symbols.clear();
    for (const karvel::render::PlacedSymbol& symbol : page.symbols) {
      if (small_enough(symbol)) {
        graded.symbols.push_back(symbol);
        break;
      }
    }
    if (graded.symbols.empty()) continue;
    graded_any = true;
    karvel::grade::GradeOptions options;
    options.growth = size % 8 == 0 ? 0.5 : 0.0;
    const auto grades = karvel::grade::grade_page(graded, dots, options);
    if (grades.size() != graded.symbols.size()) __builtin_trap();
    for (const karvel::grade::SymbolGrade& g : grades) {
      if (!(g.grade >= 0 && g.grade <= 4) || g.limiting >= g.parameters.size() || g.offset > size) __builtin_trap();
    }
  }
  return 0;
}
