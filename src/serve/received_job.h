#pragma once
// One job as it arrives: its bytes written to `job-N.prn`, each ticket it
// completes rendered and written to `job-N-K.png` at once, so the job is
// never held whole. What it found goes to `job-N-findings.txt`.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "render/job_renderer.h"

namespace karvel::serve {

struct JobSummary {
  std::uint64_t bytes = 0;
  std::size_t tickets = 0;   // closed by "<p>", each written as a PNG
  std::size_t findings = 0;
  std::string error;         // a file that could not be written; empty when all went well
};

class ReceivedJob {
 public:
  ReceivedJob(std::string directory, unsigned number, const render::TicketGeometry& geometry);
  ~ReceivedJob();
  ReceivedJob(const ReceivedJob&) = delete;
  ReceivedJob& operator=(const ReceivedJob&) = delete;

  void take(std::string_view bytes);
  // The peer closed: renders the rest and closes the files.
  JobSummary finish();

 private:
  void keep(render::RenderResult result);
  void fail(std::string message);
  std::string path(std::string_view suffix) const;

  std::string directory_;
  unsigned number_;
  int dots_per_inch_;
  render::TicketStream stream_;
  std::FILE* raw_ = nullptr;       // job-N.prn
  std::FILE* findings_ = nullptr;  // opened at the first finding
  JobSummary summary_;
};

}  // namespace karvel::serve
