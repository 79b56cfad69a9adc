#include "serve/received_job.h"

#include <cerrno>
#include <cstring>
#include <iterator>

#include "raster/page_raster.h"
#include "raster/png_file.h"

namespace karvel::serve {

ReceivedJob::ReceivedJob(std::string directory, unsigned number, const render::TicketGeometry& geometry)
    : directory_(std::move(directory)), number_(number), dots_per_inch_(geometry.dots_per_inch), stream_(geometry) {
  raw_ = std::fopen(path(".prn").c_str(), "wb");
  if (raw_ == nullptr) fail(path(".prn") + ": " + std::strerror(errno));
}

ReceivedJob::~ReceivedJob() {
  if (raw_ != nullptr) std::fclose(raw_);
  if (findings_ != nullptr) std::fclose(findings_);
}

std::string ReceivedJob::path(std::string_view suffix) const {
  return directory_ + "/job-" + std::to_string(number_) + std::string(suffix);
}

void ReceivedJob::fail(std::string message) {
  if (summary_.error.empty()) summary_.error = std::move(message);
}

void ReceivedJob::take(std::string_view bytes) {
  summary_.bytes += bytes.size();
  if (raw_ != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), raw_) != bytes.size()) {
    fail(path(".prn") + ": " + std::strerror(errno));
  }
  keep(stream_.push(bytes));
}

void ReceivedJob::keep(render::RenderResult result) {
  for (const render::Page& page : result.pages) {
    // A ticket that no "<p>" closed would not print; a finding says so.
    if (!page.closed) continue;
    ++summary_.tickets;
    const std::string png = path("-" + std::to_string(summary_.tickets) + ".png");
    raster::PageRaster picture = raster::rasterise(page);
    if (auto failed = raster::write_png(png, picture, dots_per_inch_)) fail(*failed);
    // What the glyphs could not draw is a finding of the job like any other.
    result.findings.insert(result.findings.end(), std::make_move_iterator(picture.findings.begin()),
                           std::make_move_iterator(picture.findings.end()));
  }
  for (const render::Finding& f : result.findings) {
    ++summary_.findings;
    if (findings_ == nullptr) {
      findings_ = std::fopen(path("-findings.txt").c_str(), "w");
      if (findings_ == nullptr) {
        fail(path("-findings.txt") + ": " + std::strerror(errno));
        continue;
      }
    }
    std::fprintf(findings_, "%zu: %s\n", f.offset, f.message.c_str());
  }
}

JobSummary ReceivedJob::finish() {
  keep(stream_.finish());
  for (std::FILE** file : {&raw_, &findings_}) {
    if (*file == nullptr) continue;
    if (std::fclose(*file) != 0) fail(path("") + ": " + std::strerror(errno));
    *file = nullptr;
  }
  return summary_;
}

}  // namespace karvel::serve
