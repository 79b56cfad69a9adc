// Arbitrary bytes as a print text: parsing and rendering must end with
// pages and findings, whatever the bytes hold.

#include <cstddef>
#include <cstdint>
#include <string_view>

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
  }
  return 0;
}
