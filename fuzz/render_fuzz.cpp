// Arbitrary bytes as a print text: parsing and rendering must end with
// pages and findings, whatever the bytes hold.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/job_renderer.h"
#include "raster/page_raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view job(reinterpret_cast<const char*>(data), size);
  const karvel::render::RenderResult result = karvel::render::render_job(job);
  for (const karvel::render::Finding& f : result.findings) {
    if (f.offset > size) __builtin_trap();
  }
  // Drawing is part of rendering: every page also goes through the raster.
  // A few pages are enough: each is a full ticket of dots.
  for (std::size_t i = 0; i < result.pages.size() && i < 3; ++i) karvel::raster::rasterise(result.pages[i]);
  return 0;
}
