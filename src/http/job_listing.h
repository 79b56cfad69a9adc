#pragma once
// The virtual printer's jobs as the HTTP interface lists them, read from
// the job folder's `jobs.log` (one line a finished job, serve/
// job_record_text.h), so jobs of earlier runs are listed too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "serve/job_folder.h"

namespace karvel::http {

struct ListedJob {
  unsigned number = 0;
  std::string finished;
  std::string peer;
  std::uint64_t bytes = 0;
  std::size_t tickets = 0;
  std::size_t findings = 0;
  bool complete = false;
  std::string error;
};

// One line of `jobs.log`; nothing when it is not one.
std::optional<ListedJob> parse_log_line(std::string_view line);

// The latest finished jobs, newest first, at most `limit`.
std::vector<ListedJob> newest_jobs(const serve::JobFolder& folder, std::size_t limit);

// Job `number` once it is finished and logged.
std::optional<ListedJob> finished_job(const serve::JobFolder& folder, unsigned number);

// {"number", "finished", "peer", "bytes", "tickets", "findings", "complete",
//  "error", "bytes_url", "ticket_urls"}
nlohmann::json job_json(const ListedJob& job);

// What the renderer found in job `number` ("offset: message" lines of
// job-N-findings.txt), at most `limit` of them.
struct JobFindings {
  nlohmann::json list = nlohmann::json::array();
  bool truncated = false;
};
JobFindings job_findings(const serve::JobFolder& folder, unsigned number, std::size_t limit);

}  // namespace karvel::http
