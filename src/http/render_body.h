#pragma once
// POST /render: the job drawn by the rasteriser as `karvel render` draws
// it, read piece by piece as it arrives, so only the tickets wanted are
// kept: one ticket as a PNG, made in memory, or one or every ticket as the
// pages of a PDF, written to a scratch file in the job folder and sent from
// there.

#include <cstddef>
#include <optional>

#include "http/exchange.h"
#include "raster/pdf_file.h"
#include "render/job_renderer.h"
#include "serve/job_folder.h"

namespace karvel::http {

struct RenderWish {
  render::TicketGeometry geometry;
  std::optional<std::size_t> copy;  // from 1; nothing: every ticket
  bool pdf = false;
};

class RenderBody : public BodySink {
 public:
  RenderBody(const serve::JobFolder& folder, const RenderWish& wish);

  void take(std::string_view piece) override;
  Response finish() override;

 private:
  void keep(render::RenderResult result);
  Response picture_file(const char* content_type);

  RenderWish wish_;
  render::TicketStream stream_;
  posix::FileDescriptor file_;
  std::string path_;  // the scratch file, as the PDF writer opens it
  std::optional<raster::PdfFile> pdf_;
  std::optional<render::Page> kept_;  // the one ticket of a PNG
  std::size_t tickets_ = 0;
  std::size_t findings_ = 0;
  std::optional<std::string> failure_;
  std::uint64_t pending_ = 0;  // bytes not yet handed to the renderer
  std::string buffer_;
};

}  // namespace karvel::http
