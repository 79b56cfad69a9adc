/*
 * Hands a byte string to a spooler queue as one raw document and then follows the job to an end.
 * submit_raw_job checks that the queue exists, creates the job, opens a raw document, streams the
 * bytes in pieces and finishes the document, returning the job id. follow_job then polls the job's
 * attributes on the same connection with a doubling pause until the job reaches an end state or
 * the caller's wait bound runs out. job_end_name, the two job_outcome overloads and outcome_text
 * turn what was learned into names, log outcomes and one-line messages.
 */
#include "spool/raw_job.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace karvel::spool {

namespace {

// Owns IPP responses so that every return path out of the polling loop frees them.
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// cupsGetNamedDest returns a single destination, so one is freed.
struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

// libcups writes request data in pieces of at most an int.
constexpr std::size_t write_piece = 64 * 1024;

// The first answer comes quickly for a short job; a long one is asked
// about less often.
constexpr auto first_poll = std::chrono::milliseconds(100);
constexpr auto longest_poll = std::chrono::seconds(1);

// True when any keyword of job-state-reasons equals `wanted`; a response without the attribute
// gives false.
bool has_reason(ipp_t* response, std::string_view wanted) {
  ipp_attribute_t* reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
  for (int i = 0; reasons && i < ippGetCount(reasons); ++i) {
    if (const char* keyword = ippGetString(reasons, i, nullptr); keyword && keyword == wanted) return true;
  }
  return false;
}

// What the spooler last said about the printer while it worked on the job.
std::string state_message(ipp_t* response) {
  if (ipp_attribute_t* message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT)) {
    if (const char* text = ippGetString(message, 0, nullptr); text && *text) return text;
  }
  return {};
}

// Joins the printer message with the job's state-reason keywords, skipping "none". The message
// "printer not responding" with reasons none and job-printing gives "printer not responding
// (job-printing)". With no message it is "(job-printing)", and with neither it is empty.
std::string job_reason(ipp_t* response) {
  std::string reason = state_message(response);
  if (ipp_attribute_t* reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
    std::string keywords;
    for (int i = 0; i < ippGetCount(reasons); ++i) {
      std::string keyword = ippGetString(reasons, i, nullptr);
      if (keyword == "none") continue;
      keywords += (keywords.empty() ? "" : ", ") + keyword;
    }
    if (!keywords.empty()) reason += (reason.empty() ? "" : " ") + ("(" + keywords + ")");
  }
  return reason;
}

}  // namespace

std::string_view job_end_name(JobEnd end) {
  switch (end) {
    case JobEnd::completed: return "completed";
    case JobEnd::aborted: return "aborted";
    case JobEnd::canceled: return "canceled";
    case JobEnd::held: return "held";
    case JobEnd::stopped: return "stopped";
    case JobEnd::still_queued: return "still queued";
  }
  // Reached only for a value outside the enumerators; it reads as aborted, as job_outcome does
  // below.
  return "aborted";
}

karvel::JobOutcome job_outcome(JobEnd end) {
  switch (end) {
    case JobEnd::completed: return karvel::JobOutcome::printed;
    case JobEnd::aborted: return karvel::JobOutcome::aborted;
    case JobEnd::canceled: return karvel::JobOutcome::canceled;
    case JobEnd::held: return karvel::JobOutcome::held;
    case JobEnd::stopped: return karvel::JobOutcome::stopped;
    case JobEnd::still_queued: return karvel::JobOutcome::still_queued;
  }
  return karvel::JobOutcome::aborted;
}

// Refused and bad_value (no such queue) map to refused; every other kind, including malformed,
// counts as unreachable.
karvel::JobOutcome job_outcome(const Error& spooler_failure) {
  switch (spooler_failure.kind) {
    case ErrorKind::refused:
    case ErrorKind::bad_value:
      return karvel::JobOutcome::refused;
    default:
      return karvel::JobOutcome::unreachable;
  }
}

std::string outcome_text(const std::string& name, const JobOutcome& outcome, std::chrono::milliseconds wait) {
  const std::string reason = outcome.reason.empty() ? "the spooler gave no reason" : outcome.reason;
  std::string end(job_end_name(outcome.end));
  if (outcome.end == JobEnd::still_queued) {
    const auto ms = wait.count();
    // Whole seconds print as seconds and anything else as milliseconds: 60000 gives "after 60 s",
    // and 1500 gives "after 1500 ms".
    end += " after " + (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
  }
  // The spooler has not removed held, stopped or timed-out jobs, so the text says they remain.
  const bool stays = outcome.end == JobEnd::held || outcome.end == JobEnd::stopped || outcome.end == JobEnd::still_queued;
  return "job " + name + " " + end + ": " + reason + (stays ? "; the job stays in the queue" : "");
}

Result<int> submit_raw_job(const SpoolConnection& spooler, const std::string& queue, std::string_view bytes,
                           const std::string& title) {
  http_t* http = spooler.http();
  // Asked first, so a wrong name is reported as such rather than as a
  // refused job.
  std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(http, queue.c_str(), nullptr));
  if (!dest) return Error{ErrorKind::bad_value, "no queue '" + queue + "' on the print spooler at " + spooler.server()};

  // A zero id is libcups's signal that no job was created.
  int job_id = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
  if (job_id == 0) {
    return Error{ErrorKind::refused, "the spooler refused the job for '" + queue + "': " + last_spool_error()};
  }

  // The last argument marks this as the job's only document; anything but CONTINUE means the
  // spooler will not take data.
  if (cupsStartDocument(http, queue.c_str(), job_id, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    return Error{ErrorKind::refused,
                 "the spooler refused the document of job " + std::to_string(job_id) + ": " + last_spool_error()};
  }
  // An empty byte string writes nothing and goes straight to finishing the document.
  for (std::size_t at = 0; at < bytes.size(); at += write_piece) {
    std::size_t length = std::min(write_piece, bytes.size() - at);
    if (cupsWriteRequestData(http, bytes.data() + at, length) != HTTP_STATUS_CONTINUE) break;
  }
  // Reports a write that stopped short as well as a refused document.
  if (cupsFinishDocument(http, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return Error{ErrorKind::refused,
                 "the spooler did not take job " + std::to_string(job_id) + ": " + last_spool_error()};
  }
  return job_id;
}

Result<JobOutcome> follow_job(const SpoolConnection& spooler, int job_id, const FollowLimits& limits) {
  const auto started = std::chrono::steady_clock::now();
  std::string message;
  // Only the three attributes the loop reads are asked for.
  static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
  // The job is named by a URI built from its id alone, and the request goes to the spooler's root
  // resource "/".
  const std::string job_uri = "ipp://localhost/jobs/" + std::to_string(job_id);
  auto pause = first_poll;
  for (;;) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, job_uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    // cupsDoRequest takes the request and frees it.
    IppMessage response(cupsDoRequest(spooler.http(), request, "/"));
    // No answer at all is a spooler gone; an answer that is no is its own.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      return Error{response ? ErrorKind::refused : ErrorKind::unreachable,
                   "lost track of job " + std::to_string(job_id) + ": " + last_spool_error()};
    }
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state) return Error{ErrorKind::malformed, "the spooler gave no state for job " + std::to_string(job_id)};
    // Each end takes its reason from this iteration's response.
    const auto ended = [&](JobEnd end) { return JobOutcome{job_id, end, job_reason(response.get())}; };
    switch (static_cast<ipp_jstate_t>(ippGetInteger(state, 0))) {
      case IPP_JSTATE_COMPLETED: return ended(JobEnd::completed);
      case IPP_JSTATE_ABORTED: return ended(JobEnd::aborted);
      case IPP_JSTATE_CANCELED: return ended(JobEnd::canceled);
      // Waiting would not end by itself: an operator has to release the
      // job or start the queue again.
      case IPP_JSTATE_HELD: return ended(JobEnd::held);
      case IPP_JSTATE_STOPPED: return ended(JobEnd::stopped);
      case IPP_JSTATE_PENDING:
        // A pending job behind a stopped printer would wait without end, so it ends as stopped;
        // other pending or processing states keep polling.
        if (has_reason(response.get(), "printer-stopped")) return ended(JobEnd::stopped);
        break;
      default: break;
    }
    // An empty message is stored but not reported, so a message that clears and then returns is
    // reported again.
    if (std::string now = state_message(response.get()); now != message) {
      message = std::move(now);
      if (limits.on_message && !message.empty()) limits.on_message(message);
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    // A wait of zero still makes one request and ends still_queued after it, unless the job has
    // already ended.
    if (limits.wait && waited >= *limits.wait) return ended(JobEnd::still_queued);
    std::chrono::milliseconds sleep = pause;
    if (limits.wait) {
      // The last sleep is cut to the time left plus a millisecond. The next poll then falls just
      // past the bound and returns still_queued, instead of overshooting by a full pause.
      sleep = std::min(sleep, std::chrono::duration_cast<std::chrono::milliseconds>(*limits.wait - waited) +
                                  std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(sleep);
    // Pauses run 100, 200, 400 and 800 ms, then 1 s for every later poll.
    pause = std::min<std::chrono::milliseconds>(pause * 2, longest_poll);
  }
}

}  // namespace karvel::spool
