// `karvel serve` reads a job as the network hands it over, in pieces of any
// size. A differential: the same bytes given whole and in pieces chosen by
// the input must make the same tickets and the same findings.
//
// Input: one byte that seeds the piece sizes, then the job.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "render/job_renderer.h"

namespace {

using namespace karvel::render;

struct Outcome {
  std::vector<std::size_t> items;  // per ticket
  std::vector<std::size_t> ends;
  std::vector<bool> closed;
  std::vector<std::pair<std::size_t, std::string>> findings;
};

void add(Outcome& out, RenderResult result) {
  for (const Page& page : result.pages) {
    out.items.push_back(page.items.size());
    out.ends.push_back(page.end);
    out.closed.push_back(page.closed);
  }
  for (Finding& f : result.findings) out.findings.emplace_back(f.offset, std::move(f.message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint32_t seed = data[0] * 2654435761u + 1;
  const std::string_view job(reinterpret_cast<const char*>(data) + 1, size - 1);

  Outcome whole, pieces;
  {
    TicketStream stream;
    add(whole, stream.push(job));
    add(whole, stream.finish());
  }
  {
    TicketStream stream;
    for (std::size_t at = 0; at < job.size();) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t piece = 1 + (seed >> 16) % 97;  // from one byte to a small packet
      add(pieces, stream.push(job.substr(at, piece)));
      at += piece;
    }
    add(pieces, stream.finish());
  }
  FUZZ_CHECK(whole.items == pieces.items);
  FUZZ_CHECK(whole.ends == pieces.ends);
  FUZZ_CHECK(whole.closed == pieces.closed);
  FUZZ_CHECK(whole.findings == pieces.findings);
  for (const auto& [offset, message] : whole.findings) FUZZ_CHECK(offset <= job.size());
  return 0;
}
