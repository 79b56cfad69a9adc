#include "http/render_body.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raster/page_raster.h"
#include "raster/png_file.h"

namespace karvel::http {
namespace {

// The renderer takes the body in pieces of about this size, as `karvel
// render` reads a job.
constexpr std::size_t render_piece_bytes = 1 << 16;

}  // namespace

RenderBody::RenderBody(const serve::JobFolder& folder, const RenderWish& wish)
    : wish_(wish), stream_(wish.geometry) {
  // One ticket's PNG is small and made in memory; the pages of a PDF may be
  // many, and go to a scratch file.
  if (!wish_.pdf) return;
  file_ = folder.scratch_file();
  if (!file_.valid()) {
    failure_ = std::string("no scratch file for the pages: ") + std::strerror(errno);
    return;
  }
  // The writer opens a path: this one names the scratch file itself.
  path_ = "/proc/self/fd/" + std::to_string(file_.get());
  pdf_.emplace(path_, wish_.geometry.length_inches, wish_.geometry.width_inches, wish_.geometry.dots_per_inch);
}

void RenderBody::keep(render::RenderResult result) {
  findings_ += result.findings.size();
  for (render::Page& page : result.pages) {
    const std::size_t number = ++tickets_;
    if (failure_ || (wish_.copy && number != *wish_.copy)) continue;
    if (!pdf_) {
      kept_ = std::move(page);
      continue;
    }
    if (const Result<void> added = pdf_->add_page(raster::rasterise(page)); !added) failure_ = added.error().message;
  }
}

void RenderBody::take(std::string_view piece) {
  // Past the one ticket wanted, the rest need not be drawn.
  if (wish_.copy && tickets_ >= *wish_.copy) return;
  buffer_.append(piece);
  if (buffer_.size() < render_piece_bytes) return;
  keep(stream_.push(buffer_));
  buffer_.clear();
}

Response RenderBody::picture_file(const char* content_type) {
  struct stat status {};
  if (::fstat(file_.get(), &status) != 0) return error_response(503, "no_room", std::strerror(errno));
  Response response;
  response.content_type = content_type;
  response.file = std::move(file_);
  response.file_size = static_cast<std::uint64_t>(status.st_size);
  response.headers.emplace_back("X-Karvel-Tickets", std::to_string(tickets_));
  response.headers.emplace_back("X-Karvel-Findings", std::to_string(findings_));
  return response;
}

Response RenderBody::finish() {
  if (!wish_.copy || tickets_ < *wish_.copy) {
    keep(stream_.push(buffer_));
    buffer_.clear();
    keep(stream_.finish());
  }
  if (failure_) return error_response(503, "cannot_draw", *failure_ + ": nothing drawn");
  if (tickets_ == 0) return error_response(400, "no_ticket", "the job prints no ticket: nothing drawn");
  if (wish_.copy && tickets_ < *wish_.copy) {
    return error_response(400, "no_such_ticket", "the job has no ticket " + std::to_string(*wish_.copy) +
                                                      " (it prints " + std::to_string(tickets_) + ")");
  }
  if (pdf_) {
    if (const Result<void> done = pdf_->finish(); !done) {
      return error_response(503, "cannot_draw", done.error().message);
    }
    return picture_file("application/pdf");
  }
  const raster::PageRaster picture = raster::rasterise(*kept_);
  findings_ += picture.findings.size();
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = ::open_memstream(&bytes, &size);
  if (memory == nullptr) return error_response(503, "cannot_draw", std::strerror(errno));
  const bool written = raster::write_png(memory, picture, wish_.geometry.dots_per_inch);
  const bool closed = std::fclose(memory) == 0;
  Response response;
  if (written && closed) response.body.assign(bytes, size);
  std::free(bytes);
  if (!written || !closed) return error_response(503, "cannot_draw", "the picture cannot be encoded");
  response.content_type = "image/png";
  response.headers.emplace_back("X-Karvel-Tickets", std::to_string(tickets_));
  response.headers.emplace_back("X-Karvel-Findings", std::to_string(findings_));
  return response;
}

}  // namespace karvel::http
