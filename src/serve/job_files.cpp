/*
 * Keeps the job folder's names and line formats in one place. Job file names are built from a job
 * number, and log lines are written as eight tab-separated fields and read back into a JobRecord.
 * Findings lines pair a byte offset with a message. Parsing refuses a line that is out of form
 * rather than guessing.
 */
#include "serve/job_files.h"

#include <charconv>
#include <limits>
#include <vector>

namespace karvel::serve {
namespace {

constexpr std::string_view job_prefix = "job-";

template <typename Number>
std::optional<Number> number_in(std::string_view text) {
  Number n{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

std::string job_base(unsigned number) { return std::string(job_prefix) + std::to_string(number); }

}  // namespace

std::string job_bytes_name(unsigned number) { return job_base(number) + ".prn"; }

std::string ticket_picture_name(unsigned number, std::size_t ticket) {
  return job_base(number) + "-" + std::to_string(ticket) + ".png";
}

std::string findings_name(unsigned number) { return job_base(number) + "-findings.txt"; }

std::optional<std::uint64_t> job_number_of(std::string_view bytes_name) {
  constexpr std::string_view suffix = ".prn";
  // Refuses "job-.prn", whose digits would be empty.
  if (bytes_name.size() <= job_prefix.size() + suffix.size() || !bytes_name.starts_with(job_prefix) ||
      !bytes_name.ends_with(suffix)) {
    return std::nullopt;
  }
  const std::string_view digits = bytes_name.substr(job_prefix.size(), bytes_name.size() - job_prefix.size() - suffix.size());
  std::uint64_t n = 0;
  // Ten digits at most cannot overflow 64 bits; leading zeros pass, so "job-007.prn" gives 7.
  if (digits.size() > 10) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

std::string log_line(const JobRecord& job) {
  // Seven tabs separate the eight fields, with the failure message last, left empty when there is
  // none.
  return job.finished + "\t" + job_bytes_name(job.number) + "\t" + job.peer + "\t" + std::to_string(job.bytes) + "\t" +
         std::to_string(job.tickets) + "\t" + std::to_string(job.findings) + "\t" +
         (job.cut_off ? "cut off" : "complete") + "\t" + (job.failure ? job.failure->message : std::string()) + "\n";
}

std::optional<JobRecord> parse_log_line(std::string_view line) {
  std::vector<std::string_view> fields;
  // Only the first seven fields are cut at tabs; whatever is left, tabs included, is the failure
  // message.
  for (std::size_t i = 0; i < 7; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  const std::optional<std::uint64_t> number = job_number_of(fields[1]);
  const auto bytes = number_in<std::uint64_t>(fields[3]);
  const auto tickets = number_in<std::size_t>(fields[4]);
  const auto findings = number_in<std::size_t>(fields[5]);
  // Number 0 is refused, and a number past the range of unsigned is refused before the cast below.
  if (!number || *number == 0 || *number > std::numeric_limits<unsigned>::max() || !bytes || !tickets || !findings) {
    return std::nullopt;
  }
  if (fields[6] != "complete" && fields[6] != "cut off") return std::nullopt;
  JobRecord job;
  job.finished = fields[0];
  job.number = static_cast<unsigned>(*number);
  job.peer = fields[2];
  job.bytes = *bytes;
  job.tickets = *tickets;
  job.findings = *findings;
  job.cut_off = fields[6] == "cut off";
  // Any failure reads back as a write failure, whatever kind it had; cut_reason and log_failure
  // stay unset.
  if (!line.empty()) job.failure = Error{ErrorKind::write_failed, std::string(line)};
  return job;
}

std::string findings_line(std::uint64_t offset, std::string_view message) {
  // A message ends at a NUL, as a C string's would: the file is text.
  return std::to_string(offset) + ": " + std::string(message.substr(0, message.find('\0'))) + "\n";
}

std::optional<FindingLine> parse_findings_line(std::string_view line) {
  // The first ": " ends the offset, so the message may itself hold ": ".
  const std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return std::nullopt;
  const auto offset = number_in<std::uint64_t>(line.substr(0, colon));
  if (!offset) return std::nullopt;
  return FindingLine{*offset, std::string(line.substr(colon + 2))};
}

}  // namespace karvel::serve
