#pragma once
// When a job sent to a printer's raw port counts as printed, and what is
// said when it does not. One rule for every sender: `karvel send`, which
// shuts its side down after the last byte and waits for the printer's
// close, and the window, which keeps its connection open for the next job
// and waits a settle time instead. Bytes handed to the system prove
// nothing; only what the printer acknowledged counts, and a connection
// that ends too soon fails the job.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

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
  failed,          // any other failure
};

inline constexpr std::size_t max_kept_replies = 4096;

struct SendResult {
  SendStatus status = SendStatus::failed;
  std::string message;             // one line: what was sent, or what failed and how far it got
  std::uint64_t acknowledged = 0;  // bytes the printer's side acknowledged, never more
  std::uint64_t total = 0;
  std::string replies;  // the start of what the printer answered, at most max_kept_replies bytes

  bool ok() const { return status == SendStatus::sent; }
};

// One job on its way: where to, how large, how far the printer took it.
struct Delivery {
  std::string where;  // "host:port"
  std::uint64_t total = 0;
  std::uint64_t acknowledged = 0;
  std::string replies;
};

// How long a connection kept open must stay up after the printer
// acknowledged a job's last byte before the job counts as printed: 2 s, and
// 1 s more for every MiB (a printer that chokes on a large job resets late).
std::chrono::milliseconds default_settle_time(std::uint64_t job_size);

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

// A job on a connection kept open: printed once the printer acknowledged
// every byte and the connection stayed up `settle` after that; failed as
// soon as the connection ends before. `since_acknowledged` is how long ago
// the last byte was acknowledged (nullopt: not yet). nullopt while the job
// cannot be judged yet.
std::optional<SendResult> judge_kept_open(const Delivery& job, PeerEnd end,
                                          std::optional<std::chrono::milliseconds> since_acknowledged,
                                          std::chrono::milliseconds settle);

// "1 s", "1500 ms".
std::string duration_text(std::chrono::milliseconds time);

}  // namespace karvel::rawsend
