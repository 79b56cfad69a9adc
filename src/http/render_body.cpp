/*
 * Draws a posted job as it arrives. take gathers pieces into 64 KiB blocks for the ticket stream.
 * keep counts the tickets and findings each block yields and keeps or draws the wanted ones.
 * finish flushes the stream and picks the answer. Two states stop further drawing: refusal_, a
 * limit reached, and failure_, the scratch file or PDF writer failing; the refusal is answered
 * first. A PNG is drawn at the end from the one kept page, while a PDF has each page rasterised
 * and added as its ticket arrives.
 */
#include "http/render_body.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "raster/page_raster.h"
#include "raster/png_file.h"

namespace karvel::http {
namespace {

// The renderer takes the body in pieces of about this size, as `karvel
// render` reads a job.
constexpr std::size_t render_piece_bytes = 1 << 16;

bool past(std::chrono::steady_clock::time_point deadline) { return std::chrono::steady_clock::now() > deadline; }

Response too_long() {
  return error_response(503, "too_long", "the drawing was not done within the request's time: nothing drawn");
}

}  // namespace

std::uint64_t drawing_dots(const render::Page& page) {
  // Example on an 800 by 1200 page: a 100 by 50 rectangle counts 5000, a 2000 by 2000 bitmap is
  // held to the page's 960000, and 10 characters in 20 by 30 cells count 6000. Sides below 1 count
  // as 1.
  const double page_area = std::max(1.0, static_cast<double>(page.width) * static_cast<double>(page.height));
  auto area = [page_area](double w, double h) { return std::min(page_area, std::max(1.0, w) * std::max(1.0, h)); };
  double dots = 0;
  for (const render::PageItem& item : page.items) {
    if (const auto* run = std::get_if<render::TextRun>(&item)) {
      dots += static_cast<double>(run->characters) * area(run->cell_width, run->cell_height);
    } else if (const auto* rect = std::get_if<render::FilledRect>(&item)) {
      dots += area(rect->width, rect->height);
    } else if (const auto* bitmap = std::get_if<render::Bitmap>(&item)) {
      dots += area(bitmap->width, bitmap->height);
    } else if (const auto* box = std::get_if<render::OutlineBox>(&item)) {
      dots += area(box->width, box->height);
    }
    // The sum stops at 1e18 so the cast to uint64_t stays in range.
    if (dots > 1e18) break;
  }
  return static_cast<std::uint64_t>(std::min(dots, 1e18));
}

RenderBody::RenderBody(const serve::JobFolder& folder, const RenderWish& wish)
    : wish_(wish), stream_(wish.geometry) {
  // One ticket's PNG is small and made in memory; the pages of a PDF may be
  // many, and go to a scratch file.
  if (!wish_.pdf) return;
  file_ = folder.scratch_file();
  if (!file_.valid()) {
    failure_ = Error{ErrorKind::write_failed, std::string("no scratch file for the pages: ") + std::strerror(errno)};
    return;
  }
  // The writer opens a path: this one names the scratch file itself.
  path_ = "/proc/self/fd/" + std::to_string(file_.get());
  pdf_.emplace(path_, wish_.geometry.length_inches, wish_.geometry.width_inches, wish_.geometry.dots_per_inch);
}

// Whether drawing `page` keeps within the bound of a ticket; the refusal is
// kept when it does not.
bool RenderBody::may_draw(const render::Page& page) {
  const std::uint64_t dots = drawing_dots(page);
  if (dots <= largest_drawing_dots) return true;
  refusal_ = error_response(413, "too_much_drawing",
                            "ticket " + std::to_string(tickets_) + " draws " + std::to_string(dots) +
                                " dots, more than the " + std::to_string(largest_drawing_dots) +
                                " one ticket may draw: nothing drawn");
  return false;
}

void RenderBody::keep(render::RenderResult result) {
  findings_ += result.findings.size();
  for (render::Page& page : result.pages) {
    // Every ticket is counted, drawn or not, so tickets_ gives the page its number and reports how
    // many tickets the job printed.
    const std::size_t number = ++tickets_;
    if (failure_ || refusal_ || (wish_.copy && number != *wish_.copy)) continue;
    if (!may_draw(page)) continue;
    if (!pdf_) {
      kept_ = std::move(page);
      // Without a wanted copy, each later ticket replaces the one kept.
      continue;
    }
    raster::RasterOptions options;
    options.deadline = wish_.deadline;
    const raster::PageRaster picture = raster::rasterise(page, options);
    // The deadline is also checked after rasterising, so one slow page still ends the request with
    // 503.
    if (picture.stopped || past(wish_.deadline)) {
      refusal_ = too_long();
      continue;
    }
    if (const Result<void> added = pdf_->add_page(picture); !added) failure_ = added.error();
  }
}

void RenderBody::take(std::string_view piece) {
  // Past the one ticket wanted, or a limit reached, the rest need not be drawn.
  if (refusal_ || (wish_.copy && tickets_ >= *wish_.copy)) return;
  if (past(wish_.deadline)) {
    refusal_ = too_long();
    return;
  }
  buffer_.append(piece);
  // With 16 KiB pieces, the stream is pushed every fourth piece. A body smaller than one block
  // waits for finish.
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
  // This is skipped once the wanted ticket is reached, so the rest of the body, already dropped by
  // take, is never parsed.
  if (!refusal_ && (!wish_.copy || tickets_ < *wish_.copy)) {
    keep(stream_.push(buffer_));
    buffer_.clear();
    keep(stream_.finish());
  }
  if (refusal_) return std::move(*refusal_);
  if (failure_) return error_response(503, "cannot_draw", failure_->message + ": nothing drawn");
  if (tickets_ == 0) return error_response(400, "no_ticket", "the job prints no ticket: nothing drawn");
  // For example, asking for copy 5 of a job that prints 3 tickets gives 400 no_such_ticket, saying
  // it prints 3.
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
  raster::RasterOptions options;
  options.deadline = wish_.deadline;
  // kept_ holds a page here: at least one ticket came, and with no refusal the wanted one passed
  // may_draw.
  const raster::PageRaster picture = raster::rasterise(*kept_, options);
  if (picture.stopped || past(wish_.deadline)) return too_long();
  findings_ += picture.findings.size();
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = ::open_memstream(&bytes, &size);
  if (memory == nullptr) return error_response(503, "cannot_draw", std::strerror(errno));
  const bool written = raster::write_png(memory, picture, wish_.geometry.dots_per_inch);
  const bool closed = std::fclose(memory) == 0;
  Response response;
  // The body is copied only when both writing and closing succeeded. The stream's buffer is freed
  // either way.
  if (written && closed) response.body.assign(bytes, size);
  std::free(bytes);
  if (!written || !closed) return error_response(503, "cannot_draw", "the picture cannot be encoded");
  response.content_type = "image/png";
  response.headers.emplace_back("X-Karvel-Tickets", std::to_string(tickets_));
  response.headers.emplace_back("X-Karvel-Findings", std::to_string(findings_));
  return response;
}

}  // namespace karvel::http
