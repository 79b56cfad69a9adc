#pragma once
// When a job sent to a printer's raw port counts as printed, and what is
// said when it does not. One rule for every sender, the window and
// `karvel send` alike: the sender shuts its side down after the last byte
// and waits for the printer's close. Bytes handed to the system prove
// nothing; only what the printer acknowledged counts, a connection that
// ends too soon fails the job, and a printer that never closes has not
// been seen to print it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "error/job_outcome.h"
#include "rawsend/tcp_progress.h"

namespace karvel::rawsend {

enum class SendStatus {
  sent,            // every byte acknowledged, and the printer closed (or no wait asked)
  bad_address,     // not a numeric IPv4/IPv6 address
  connect_failed,  // refused, unreachable, or no answer within connect_timeout
  reset,           // the printer reset the connection before it closed it
  closed_early,    // the printer closed before acknowledging every byte
  stalled,         // no byte taken for stall_timeout
  not_closed,      // every byte acknowledged, but no close within wait_close
  dropped,         // the sender dropped the connection itself (given up from another thread)
  failed,          // any other failure
};

// The job's outcome for each status: the one mapping from the raw port's
// verdicts to the kinds the job log and the HTTP answers carry.
JobOutcome job_outcome(SendStatus status);

inline constexpr std::size_t max_kept_replies = 4096;

struct SendResult {
  SendStatus status = SendStatus::failed;
  std::string message;             // one line: what was sent, or what failed and how far it got
  std::uint64_t acknowledged = 0;  // bytes the printer's side acknowledged, never more
  std::uint64_t total = 0;
  std::string replies;  // the start of what the printer answered, at most max_kept_replies bytes

  bool ok() const { return status == SendStatus::sent; }
  JobOutcome outcome() const { return job_outcome(status); }
};

// One job on its way: where to, how large, how far the printer took it.
struct Delivery {
  std::string where;  // "host:port"
  std::uint64_t total = 0;
  std::uint64_t acknowledged = 0;
  std::string replies;
};

// How long the printer may take no byte at all before a job is given up.
inline constexpr std::chrono::milliseconds default_stall_timeout{30000};

SendResult sent(const Delivery& job);

// The connection ended under the job. A reset fails it always; a close
// fails it unless the sender had announced the end of the job (shut its
// side down) and the printer acknowledged every byte before closing.
SendResult connection_ended(const Delivery& job, PeerEnd how, bool end_announced);

// The printer took no byte for `stall`.
SendResult stalled(const Delivery& job, std::chrono::milliseconds stall);

// The sender itself dropped the connection before the job was judged.
SendResult dropped_here(const Delivery& job);

// A socket error other than a reset or a close.
SendResult socket_failed(const Delivery& job, int error);

// "1 s", "1500 ms".
std::string duration_text(std::chrono::milliseconds time);

}  // namespace karvel::rawsend
