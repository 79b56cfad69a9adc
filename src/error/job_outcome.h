#pragma once
// What became of a job sent to a printer, as a kind a caller decides by:
// every sender (the window, `karvel send`, a merge, a reprint, the HTTP
// interface) and every reader of the job log names an outcome here, never
// by the words of its message, which are for people. Each kind has one
// code, the word the job log's lines and the HTTP answers carry.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace karvel {

enum class JobOutcome {
  printed,        // the printer took every byte and closed; or the spooler completed the job
  reset,          // the printer reset the connection under the job
  closed,         // the printer closed the connection before it took every byte
  stalled,        // the printer took no byte for the stall time
  not_closed,     // every byte taken, but the printer never closed within the wait
  bad_address,    // the printer's address is not a numeric address with a port
  not_connected,  // no connection to the printer could be made: not a byte went
  send_failed,    // the system failed the send otherwise
  cut_off,        // the sender itself dropped the connection under the job (a window closing)
  file_changed,   // every byte went, but a graphic file changed while it went out
  interrupted,    // the sender stopped before the outcome was known: it may have printed
  not_sent,       // the job never left
  // Through a spooler queue:
  refused,        // the spooler would not take the job (no such queue, or it said no)
  unreachable,    // the spooler did not answer, or stopped answering
  aborted,        // the spooler gave the job up
  canceled,       // the job was canceled in the queue
  held,           // held in the queue for an operator
  stopped,        // waiting on a stopped queue
  still_queued,   // still in the queue when the wait for it ran out
  not_followed,   // handed to the queue and not followed
  // A failure of no recorded kind: a log line written before the kinds.
  failed,
};

namespace job_outcome_detail {
inline constexpr std::array<std::pair<JobOutcome, std::string_view>, 21> codes = {{
    {JobOutcome::printed, "printed"},
    {JobOutcome::reset, "reset"},
    {JobOutcome::closed, "closed"},
    {JobOutcome::stalled, "stalled"},
    {JobOutcome::not_closed, "not_closed"},
    {JobOutcome::bad_address, "bad_address"},
    {JobOutcome::not_connected, "not_connected"},
    {JobOutcome::send_failed, "send_failed"},
    {JobOutcome::cut_off, "cut_off"},
    {JobOutcome::file_changed, "file_changed"},
    {JobOutcome::interrupted, "interrupted"},
    {JobOutcome::not_sent, "not_sent"},
    {JobOutcome::refused, "refused"},
    {JobOutcome::unreachable, "unreachable"},
    {JobOutcome::aborted, "aborted"},
    {JobOutcome::canceled, "canceled"},
    {JobOutcome::held, "held"},
    {JobOutcome::stopped, "stopped"},
    {JobOutcome::still_queued, "still_queued"},
    {JobOutcome::not_followed, "not_followed"},
    {JobOutcome::failed, "failed"},
}};
}  // namespace job_outcome_detail

// The outcome's code: "printed", "reset", "not_closed", ...
constexpr std::string_view outcome_code(JobOutcome outcome) {
  for (const auto& [kind, code] : job_outcome_detail::codes) {
    if (kind == outcome) return code;
  }
  return "failed";
}

// The outcome a code names; nullopt for a word that names none.
constexpr std::optional<JobOutcome> outcome_from_code(std::string_view code) {
  for (const auto& [kind, text] : job_outcome_detail::codes) {
    if (text == code) return kind;
  }
  return std::nullopt;
}

// Only a printed job counts as done; every other outcome failed it.
constexpr bool printed(JobOutcome outcome) { return outcome == JobOutcome::printed; }

}  // namespace karvel
