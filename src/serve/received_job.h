#pragma once
// One job as it arrives: its bytes written to `job-N.prn`, each ticket it
// completes rendered and written to `job-N-K.png` at once, so the job is
// never held whole. What it found goes to `job-N-findings.txt`. Every file
// is made new in the job folder (serve/job_folder.h), never through a link.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/error.h"
#include "posix/file_descriptor.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"
#include "serve/job_folder.h"

namespace karvel::serve {

// What one job may leave in the folder, however it is made: the pictures
// of its first tickets and its first findings. The rest are counted, in
// the summary and the log, but neither drawn nor written.
inline constexpr std::size_t largest_tickets_drawn = 1000;
inline constexpr std::size_t findings_kept = 1000;

struct JobSummary {
  std::uint64_t bytes = 0;
  std::size_t tickets = 0;   // closed by "<p>"; the first largest_tickets_drawn written as PNGs
  std::size_t findings = 0;  // all of them; the first findings_kept written
  std::optional<Error> failure;  // the first file that could not be written; none when all went well
};

class ReceivedJob {
 public:
  // The job's number and `job-N.prn` come from the folder when it is made,
  // that is once its first byte has come.
  ReceivedJob(JobFolder& folder, const render::TicketGeometry& geometry);
  ~ReceivedJob();
  ReceivedJob(const ReceivedJob&) = delete;
  ReceivedJob& operator=(const ReceivedJob&) = delete;

  unsigned number() const { return number_; }

  void take(std::string_view bytes);
  // The peer closed: renders the rest and closes the files.
  JobSummary finish();

 private:
  void keep(render::RenderResult result);
  // Writes the ticket's picture; returns what the glyphs could not draw.
  std::vector<raster::RasterFinding> write_picture(const render::Page& page);
  // Keeps the first failure: the one that says why the job is not whole.
  void fail(Error failure);

  JobFolder& folder_;
  unsigned number_ = 0;
  int dots_per_inch_;
  render::TicketStream stream_;
  posix::FileDescriptor raw_;      // job-N.prn
  std::FILE* findings_ = nullptr;  // opened at the first finding
  bool findings_failed_ = false;
  JobSummary summary_;
};

}  // namespace karvel::serve
