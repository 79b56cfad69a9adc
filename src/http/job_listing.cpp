/*
 * Reads the job folder's log and a job's files for the HTTP listing. Every read goes through
 * for_each_line, which feeds whole lines to a callback through pread, so a last line with no
 * newline yet is never read. newest_jobs reads the log's last 4 MiB, finished_job reads all of it,
 * and job_findings reads a findings file up to a limit. unlogged_job builds a record from a job's
 * files alone, and job_json turns any record into one job's JSON.
 */
#include "http/job_listing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace karvel::http {
namespace {

// Lines longer than this are no line the server wrote, and are skipped.
constexpr std::size_t longest_line = 64 * 1024;
// A listing reads no more of the log's end than this.
constexpr std::uint64_t listing_tail = 4 << 20;

// Calls `take` with every whole line from byte `from` on, until it returns
// false; a first line cut by `from` is skipped.
void for_each_line(int fd, std::uint64_t from, const std::function<bool(std::string_view)>& take) {
  std::string line;
  // When reading starts mid-file, the text up to the first newline may be the tail of a line, so
  // it is dropped.
  bool skipping = from > 0;
  bool too_long = false;
  char buffer[64 * 1024];
  for (std::uint64_t at = from;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(at));
    if (n <= 0) break;
    at += static_cast<std::uint64_t>(n);
    for (std::string_view rest(buffer, static_cast<std::size_t>(n)); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      const std::string_view piece = rest.substr(0, end);
      if (!skipping && !too_long) {
        // A line split over two reads is measured whole. For example, 60000 bytes in one read and
        // 10000 in the next make 70000, which is over 65536, so the line is dropped up to its
        // newline.
        if (line.size() + piece.size() > longest_line) too_long = true;
        else line.append(piece);
      }
      // Without a newline the piece stays in `line` and joins the next read. A final line with no
      // newline is never passed to `take`, and a failed pread ends the reading the same way.
      if (end == std::string_view::npos) break;
      if (!skipping && !too_long && !take(line)) return;
      line.clear();
      skipping = too_long = false;
      rest.remove_prefix(end + 1);
    }
  }
}

}  // namespace

std::vector<serve::JobRecord> newest_jobs(const serve::JobFolder& folder, std::size_t limit) {
  const posix::FileDescriptor log = folder.open_existing(serve::job_log_name);
  struct stat status {};
  if (!log.valid() || ::fstat(log.get(), &status) != 0) return {};
  const auto size = static_cast<std::uint64_t>(status.st_size);
  std::deque<serve::JobRecord> latest;
  // 4 << 20 is 4194304 bytes. A 10 MiB log is read from its sixth MiB on, so older jobs fall out
  // of the listing.
  for_each_line(log.get(), size > listing_tail ? size - listing_tail : 0, [&](std::string_view line) {
    auto job = serve::parse_log_line(line);
    if (!job) return true;
    // The log runs oldest first, so pushing at the front and dropping from the back keeps the
    // newest `limit` jobs, newest first. A limit of 0 keeps nothing.
    latest.push_front(std::move(*job));
    if (latest.size() > limit) latest.pop_back();
    return true;
  });
  return {latest.begin(), latest.end()};
}

std::optional<serve::JobRecord> finished_job(const serve::JobFolder& folder, unsigned number) {
  const posix::FileDescriptor log = folder.open_existing(serve::job_log_name);
  if (!log.valid()) return std::nullopt;
  std::optional<serve::JobRecord> found;
  // Lines without the job's bytes-file name between tabs are passed over without parsing. The
  // number is checked again after parsing, and a later matching line replaces an earlier one.
  const std::string file = "\t" + serve::job_bytes_name(number) + "\t";
  for_each_line(log.get(), 0, [&](std::string_view line) {
    if (line.find(file) == std::string_view::npos) return true;
    if (auto job = serve::parse_log_line(line); job && job->number == number) found = std::move(job);
    return true;
  });
  return found;
}

std::optional<serve::JobRecord> unlogged_job(const serve::JobFolder& folder, unsigned number) {
  const posix::FileDescriptor bytes = folder.open_existing(serve::job_bytes_name(number));
  struct stat status {};
  if (!bytes.valid() || ::fstat(bytes.get(), &status) != 0) return std::nullopt;
  serve::JobRecord job;
  job.number = number;
  job.bytes = static_cast<std::uint64_t>(status.st_size);
  // Its pictures are numbered from 1 without a gap, as they were drawn.
  while (job.tickets < serve::largest_tickets_drawn &&
         folder.open_existing(serve::ticket_picture_name(number, job.tickets + 1)).valid()) {
    ++job.tickets;
  }
  job.findings = job_findings(folder, number, serve::findings_kept).list.size();
  job.cut_off = true;
  job.logged = false;
  job.failure = Error{ErrorKind::read_failed, "not in jobs.log: told from its files"};
  return job;
}

nlohmann::json job_json(const serve::JobRecord& job, std::size_t first_ticket, std::size_t ticket_count) {
  const std::string base = "/jobs/" + std::to_string(job.number);
  const std::size_t drawn = std::min(job.tickets, serve::largest_tickets_drawn);
  nlohmann::json tickets = nlohmann::json::array();
  // With 250 tickets drawn, first_ticket 1 and count 100 list tickets 1 to 100, and next starts at
  // 101. From 201, tickets 201 to 250 are listed, k becomes 251 and next stays null. A
  // first_ticket of 0 counts as 1.
  std::size_t k = std::max<std::size_t>(first_ticket, 1);
  for (; k <= drawn && tickets.size() < ticket_count; ++k) {
    tickets.push_back(base + "/tickets/" + std::to_string(k) + ".png");
  }
  nlohmann::json next = nullptr;
  if (k <= drawn) next = base + "?tickets_from=" + std::to_string(k);
  nlohmann::json listed = {{"number", job.number},     {"finished", job.finished}, {"peer", job.peer},
                           {"bytes", job.bytes},       {"tickets", job.tickets},   {"tickets_drawn", drawn},
                           {"findings", job.findings}, {"complete", !job.cut_off}, {"error", job.failure ? job.failure->message : std::string()},
                           {"bytes_url", base + ".prn"}, {"ticket_urls", tickets}, {"next_tickets", next}};
  if (!job.logged) listed["logged"] = false;
  return listed;
}

JobFindings job_findings(const serve::JobFolder& folder, unsigned number, std::size_t limit) {
  JobFindings found;
  const posix::FileDescriptor file = folder.open_existing(serve::findings_name(number));
  if (!file.valid()) return found;
  // Read no further than the lines listed, however large the file.
  for_each_line(file.get(), 0, [&](std::string_view line) {
    // Reading stops at the first whole line past `limit`, whether that line would parse or not,
    // and the list is marked truncated. With a limit of 0, any line does this.
    if (found.list.size() >= limit) {
      found.truncated = true;
      return false;
    }
    std::optional<serve::FindingLine> finding = serve::parse_findings_line(line);
    if (!finding) return true;
    found.list.push_back({{"offset", finding->offset}, {"message", std::move(finding->message)}});
    return true;
  });
  return found;
}

}  // namespace karvel::http
