/*
 * Streams one job as it arrives. take appends the bytes to the job's raw file and feeds them to
 * the ticket stream. keep turns each batch of rendered pages into pictures and findings lines, and
 * finish renders what remains and closes the files. A file failure is recorded once in the summary
 * and stops writing to that file, but bytes, tickets and findings are still counted, so the
 * summary stays complete.
 */
#include "serve/received_job.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "raster/page_raster.h"
#include "raster/png_file.h"
#include "serve/job_files.h"

namespace karvel::serve {

ReceivedJob::ReceivedJob(JobFolder& folder, const render::TicketGeometry& geometry)
    : folder_(folder), dots_per_inch_(geometry.dots_per_inch), stream_(geometry) {
  // The folder assigns the number and opens job-N.prn; if the file cannot be made, the error is
  // kept and take only counts and renders.
  JobFolder::NewJob job = folder_.new_job();
  number_ = job.number;
  if (job.file) {
    raw_ = std::move(job.file).value();
  } else {
    fail(job.file.error());
  }
}

ReceivedJob::~ReceivedJob() {
  if (findings_ != nullptr) std::fclose(findings_);
}

void ReceivedJob::fail(Error failure) {
  if (!summary_.failure) summary_.failure = std::move(failure);
}

void ReceivedJob::take(std::string_view bytes) {
  summary_.bytes += bytes.size();
  // Loops because write may take only part of the buffer; an interrupted write is retried.
  for (std::string_view rest = bytes; raw_.valid() && !rest.empty();) {
    const ssize_t n = ::write(raw_.get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 stores nothing; it is reported as a full disk instead of looping
      // forever.
      const int error = n < 0 ? errno : ENOSPC;
      fail({ErrorKind::write_failed, folder_.path_of(job_bytes_name(number_)) + ": " + std::strerror(error)});
      // An empty descriptor stops further writes to job-N.prn; the bytes still go to the renderer
      // below.
      raw_ = posix::FileDescriptor();
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  keep(stream_.push(bytes));
}

std::vector<raster::RasterFinding> ReceivedJob::write_picture(const render::Page& page) {
  raster::PageRaster picture = raster::rasterise(page);
  // Named by the ticket count, which keep has already raised for this page, so pictures are
  // numbered from 1.
  const std::string png = ticket_picture_name(number_, summary_.tickets);
  posix::FileDescriptor file = folder_.create(png);
  if (!file.valid()) {
    fail({ErrorKind::cannot_open, folder_.path_of(png) + ": " + std::strerror(errno)});
    return std::move(picture.findings);
  }
  // Written into the file just made, whatever has appeared under its name
  // in the folder since; the error names it by the folder's name.
  if (Result<void> written = raster::write_png(file.release(), folder_.path_of(png), picture, dots_per_inch_);
      !written) {
    // The half-written picture is removed, so the folder holds only whole ones.
    folder_.remove(png);
    fail(written.error());
  }
  return std::move(picture.findings);
}

void ReceivedJob::keep(render::RenderResult result) {
  // A job that got no number has no files: it is only counted.
  if (number_ == 0) {
    for (const render::Page& page : result.pages) summary_.tickets += page.closed ? 1 : 0;
    summary_.findings += result.findings.size();
    return;
  }
  for (const render::Page& page : result.pages) {
    // A ticket that no "<p>" closed would not print; a finding says so.
    if (!page.closed) continue;
    ++summary_.tickets;
    // Only the ticket that first passes the limit (1001 with a limit of 1000) adds a finding;
    // later ones are counted silently.
    if (summary_.tickets > largest_tickets_drawn) {
      if (summary_.tickets == largest_tickets_drawn + 1) {
        render::Finding past;
        // The finding is placed at the ticket's first item, or at the byte count so far if the
        // ticket has no items.
        past.offset = page.item_offsets.empty() ? summary_.bytes : page.item_offsets.front();
        past.message = "ticket " + std::to_string(summary_.tickets) + " and those after it are counted, not drawn: " +
                       std::to_string(largest_tickets_drawn) + " pictures a job at most";
        result.findings.push_back(std::move(past));
      }
      continue;
    }
    // What the glyphs could not draw is a finding of the job like any other.
    for (raster::RasterFinding& f : write_picture(page)) result.findings.push_back(std::move(f));
  }
  for (const render::Finding& f : result.findings) {
    // Past the first ones, findings are counted, not written.
    if (++summary_.findings > findings_kept) continue;
    if (findings_ == nullptr && !findings_failed_) {
      // The findings file is made at the first kept finding; after a failure findings_failed_
      // stops any further attempt.
      posix::FileDescriptor file = folder_.create(findings_name(number_));
      if (file.valid()) findings_ = ::fdopen(file.get(), "w");
      if (findings_ == nullptr) {
        fail({ErrorKind::cannot_open, folder_.path_of(findings_name(number_)) + ": " + std::strerror(errno)});
        findings_failed_ = true;
        continue;
      }
      // The stream now owns the descriptor and closes it in fclose; releasing it stops a second
      // close by the wrapper.
      [[maybe_unused]] const int owned_by_stream = file.release();
    }
    if (findings_ != nullptr) {
      const std::string line = findings_line(f.offset, f.message);
      std::fwrite(line.data(), 1, line.size(), findings_);
    }
  }
}

JobSummary ReceivedJob::finish() {
  // The stream's last output is kept before the findings file is closed, since it can add
  // findings.
  keep(stream_.finish());
  if (findings_ != nullptr) {
    // ferror catches earlier fwrite failures, whose return values are ignored; it is read before
    // fclose ends the stream.
    const bool written = std::ferror(findings_) == 0;
    if (std::fclose(findings_) != 0 || !written) {
      fail({ErrorKind::write_failed, folder_.path_of(findings_name(number_)) + ": " + std::strerror(errno)});
    }
    findings_ = nullptr;
  }
  if (raw_.valid()) {
    if (const int error = raw_.close(); error != 0) {
      fail({ErrorKind::write_failed, folder_.path_of(job_bytes_name(number_)) + ": " + std::strerror(error)});
    }
  }
  return summary_;
}

}  // namespace karvel::serve
