// `render --copy K` and the window's printed view render one ticket alone.
// Chosen by the input, ticket K rendered alone must be ticket K of the
// whole job, with the same items from the same commands.
//
// Input: one byte choosing the ticket, then the job.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "render/job_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t index = data[0] % 8;
  const std::string_view job(reinterpret_cast<const char*>(data) + 1, size - 1);
  const karvel::render::RenderResult all = karvel::render::render_job(job);
  const karvel::render::RenderResult one = karvel::render::render_ticket(job, index);
  FUZZ_CHECK(one.pages.size() <= 1);
  FUZZ_CHECK(one.pages.size() == (index < all.pages.size() ? 1u : 0u));
  if (one.pages.empty()) return 0;
  const karvel::render::Page& alone = one.pages[0];
  const karvel::render::Page& within = all.pages[index];
  FUZZ_CHECK(alone.items.size() == within.items.size());
  FUZZ_CHECK(alone.item_offsets == within.item_offsets);
  FUZZ_CHECK(alone.closed == within.closed);
  FUZZ_CHECK(alone.end == within.end);
  return 0;
}
