// Arbitrary bytes as a print text: parsing and rendering must end with
// pages and findings, whatever the bytes hold.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grade/page_grades.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view job(reinterpret_cast<const char*>(data), size);
  const karvel::render::RenderResult result = karvel::render::render_job(job);
  for (const karvel::render::Finding& f : result.findings) {
    if (f.offset > size) __builtin_trap();
  }
  // Drawing is part of rendering: every page also goes through the one
  // rasteriser, text drawn from the faces' glyphs.
  // A few pages are enough: each is a full ticket of dots.
  for (std::size_t i = 0; i < result.pages.size() && i < 3; ++i) {
    const karvel::raster::PageRaster dots = karvel::raster::rasterise(result.pages[i]);
    // Only black or white, never grey; what it reports lies in the job.
    for (std::uint8_t dot : dots.pixels) {
      if (dot != 0 && dot != 255) __builtin_trap();
    }
    for (const karvel::raster::RasterFinding& f : dots.findings) {
      if (f.offset > size) __builtin_trap();
    }
    // Every symbol is graded from the dots, and the first page's at some
    // growth too: a grade lies on the scale and names a parameter of its own.
    // Grading a grown print costs about a second here, so one input in eight
    // takes that path and the rest keep the renderer's pace.
    for (double growth : {0.0, 0.5}) {
      if (growth != 0 && (i > 0 || size % 8 != 0)) continue;
      karvel::grade::GradeOptions options;
      options.growth = growth;
      const auto grades = karvel::grade::grade_page(result.pages[i], dots, options);
      if (grades.size() != result.pages[i].symbols.size()) __builtin_trap();
      for (const karvel::grade::SymbolGrade& g : grades) {
        if (!(g.grade >= 0 && g.grade <= 4) || g.limiting >= g.parameters.size() || g.offset > size) __builtin_trap();
      }
    }
  }
  return 0;
}
