#pragma once
// The virtual printer's jobs as the HTTP interface lists them, read from
// the job folder's `jobs.log` (one line a finished job, read as the folder's
// format says, serve/job_files.h), so jobs of earlier runs are listed too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "serve/job_files.h"
#include "serve/job_folder.h"
#include "serve/received_job.h"

namespace karvel::http {

// Ticket pictures a job lists at a time, and at most when asked.
inline constexpr std::size_t tickets_listed = 100;
inline constexpr std::size_t largest_tickets_listed = 1000;

// The latest finished jobs, newest first, at most `limit`.
std::vector<serve::JobRecord> newest_jobs(const serve::JobFolder& folder, std::size_t limit);

// Job `number` once it is finished and logged.
std::optional<serve::JobRecord> finished_job(const serve::JobFolder& folder, unsigned number);

// A job that has files but no line in the log (the line could not be
// written, or the server was stopped by force while the job arrived), told
// from its files; nothing when it has no `job-N.prn`.
std::optional<serve::JobRecord> unlogged_job(const serve::JobFolder& folder, unsigned number);

// {"number", "finished", "peer", "bytes", "tickets", "tickets_drawn",
//  "findings", "complete", "error", "bytes_url", "ticket_urls",
//  "next_tickets"} ("logged": false for a job told from its files). The
// ticket URLs are a page: `ticket_count` of the tickets drawn from
// `first_ticket` on, and `next_tickets` the URL of the next page (null
// after the last).
nlohmann::json job_json(const serve::JobRecord& job, std::size_t first_ticket = 1, std::size_t ticket_count = tickets_listed);

// What the renderer found in job `number` ("offset: message" lines of
// job-N-findings.txt), at most `limit` of them.
struct JobFindings {
  nlohmann::json list = nlohmann::json::array();
  bool truncated = false;
};
JobFindings job_findings(const serve::JobFolder& folder, unsigned number, std::size_t limit);

}  // namespace karvel::http
