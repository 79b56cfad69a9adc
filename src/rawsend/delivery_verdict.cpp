/*
 * Turns the way a raw-port send ended into a SendResult: a status, a one-line message, and the
 * job's acknowledged, total and replies copied from the Delivery. Failure messages add how far the
 * printer got and that part of the job may have printed. job_outcome maps each status to the kind
 * the job log carries. connection_ended is the one place where a closed connection can still count
 * as printed.
 */
#include "rawsend/delivery_verdict.h"

#include <cstring>

namespace karvel::rawsend {
namespace {

constexpr const char* part_printed = "; it may have printed part of the job";

std::string progress(const Delivery& job) {
  return " after acknowledging " + std::to_string(job.acknowledged) + " of " + std::to_string(job.total) + " bytes";
}

SendResult result(const Delivery& job, SendStatus status, std::string message) {
  return {status, std::move(message), job.acknowledged, job.total, job.replies};
}

}  // namespace

JobOutcome job_outcome(SendStatus status) {
  switch (status) {
    case SendStatus::sent: return JobOutcome::printed;
    case SendStatus::bad_address: return JobOutcome::bad_address;
    case SendStatus::connect_failed: return JobOutcome::not_connected;
    case SendStatus::reset: return JobOutcome::reset;
    case SendStatus::closed_early: return JobOutcome::closed;
    case SendStatus::stalled: return JobOutcome::stalled;
    case SendStatus::not_closed: return JobOutcome::not_closed;
    case SendStatus::dropped: return JobOutcome::cut_off;
    // failed has no outcome of its own; it falls through to send_failed, as any value outside the
    // listed cases would.
    case SendStatus::failed: break;
  }
  return JobOutcome::send_failed;
}

std::string duration_text(std::chrono::milliseconds time) {
  // Whole seconds print as seconds: 30000 ms gives "30 s", 1500 ms stays "1500 ms", and zero gives
  // "0 s".
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
  return std::to_string(time.count()) + " ms";
}

SendResult sent(const Delivery& job) {
  return result(job, SendStatus::sent, "sent " + std::to_string(job.total) + " bytes to " + job.where);
}

SendResult connection_ended(const Delivery& job, PeerEnd how, bool end_announced) {
  // A reset fails the job whatever was acknowledged and whether or not the end was announced.
  if (how == PeerEnd::reset) {
    return result(job, SendStatus::reset, "the printer reset the connection" + progress(job) + part_printed);
  }
  // For example, with 900 of 1000 bytes acknowledged the close fails as closed_early even after
  // the sender shut down its side.
  if (end_announced && job.acknowledged >= job.total) return sent(job);
  return result(job, SendStatus::closed_early, "the printer closed the connection" + progress(job) + part_printed);
}

SendResult stalled(const Delivery& job, std::chrono::milliseconds stall) {
  return result(job, SendStatus::stalled,
                "the printer at " + job.where + " took no data for " + duration_text(stall) + progress(job) +
                    part_printed);
}

SendResult dropped_here(const Delivery& job) {
  return result(job, SendStatus::dropped, "the connection to " + job.where + " was dropped here" + progress(job) +
                                             part_printed);
}

SendResult socket_failed(const Delivery& job, int error) {
  return result(job, SendStatus::failed,
                "sending to " + job.where + " failed" + progress(job) + ": " + std::strerror(error) + part_printed);
}

}  // namespace karvel::rawsend
