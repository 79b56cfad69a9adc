#pragma once
// POST /render: the job drawn by the rasteriser as `karvel render` draws
// it, read piece by piece as it arrives, so only the tickets wanted are
// kept: one ticket as a PNG, made in memory, or one or every ticket as the
// pages of a PDF, written to a scratch file in the job folder and sent from
// there. The drawing of each ticket is bounded, in the dots its items may
// set, and a request's drawing stops at its deadline.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "error/error.h"
#include "http/exchange.h"
#include "raster/pdf_file.h"
#include "render/job_renderer.h"
#include "serve/job_folder.h"

namespace karvel::http {

struct RenderWish {
  render::TicketGeometry geometry;
  std::optional<std::size_t> copy;  // from 1; nothing: every ticket
  bool pdf = false;
  // Drawing stops here, and the request is answered 503 `too_long`.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Dots the items of one ticket may set, summed: over thirty times every dot
// of the largest ticket at 300 dpi, far below what ever more text at the
// largest sizes asks for.
inline constexpr std::uint64_t largest_drawing_dots = std::uint64_t{1} << 26;

// The dots drawing `page` sets at most: each item's area, none larger than
// the page; each character its cell.
std::uint64_t drawing_dots(const render::Page& page);

class RenderBody : public BodySink {
 public:
  RenderBody(const serve::JobFolder& folder, const RenderWish& wish);

  void take(std::string_view piece) override;
  Response finish() override;

 private:
  void keep(render::RenderResult result);
  bool may_draw(const render::Page& page);
  Response picture_file(const char* content_type);

  RenderWish wish_;
  render::TicketStream stream_;
  posix::FileDescriptor file_;
  std::string path_;  // the scratch file, as the PDF writer opens it
  std::optional<raster::PdfFile> pdf_;
  std::optional<render::Page> kept_;  // the one ticket of a PNG
  std::size_t tickets_ = 0;
  std::size_t findings_ = 0;
  std::optional<Error> failure_;  // the scratch file or the PDF writer failed
  std::optional<Response> refusal_;  // a limit of the request that was reached
  std::string buffer_;
};

}  // namespace karvel::http
