#pragma once
// Sends one print job to a printer's raw TCP port and tells whether the
// printer really took it, by the rule of delivery_verdict.h: the send counts
// as done only when the printer acknowledged every byte and, after the
// sending side is shut down, closed the connection itself (or, with
// `wait_close` 0, once every byte was acknowledged). Addresses are
// numeric IPv4 or IPv6; names are never looked up.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "posix/host_port.h"
#include "rawsend/delivery_verdict.h"

namespace karvel::rawsend {

struct Endpoint {
  std::string host;  // numeric: "192.168.1.50", "::1", "fe80::1%eth0"
  std::uint16_t port = posix::default_printer_port;
};

// Where part of a piece of the job is also the bytes of an open file: the
// `length` bytes from byte `at` of the piece are the file's from `offset`.
struct FileSpan {
  std::size_t at = 0;
  std::size_t length = 0;
  int fd = -1;
  std::uint64_t offset = 0;
};

struct SendOptions {
  std::chrono::milliseconds connect_timeout{3000};
  // How long the printer may take no byte at all before the job is given up.
  std::chrono::milliseconds stall_timeout = default_stall_timeout;
  // How long to wait, after the last byte, for the printer to close the
  // connection. Unset: default_wait_close(job size). Zero: do not shut down
  // and wait; the job counts as taken once every byte was acknowledged.
  std::optional<std::chrono::milliseconds> wait_close;
  // Tells, for a piece, whether its bytes lie in a file as well. Such bytes
  // are handed to the kernel straight from the file (sendfile), so that a
  // large graphic never passes through this process. The file must hold the
  // same bytes as the piece; if it proves shorter, the send fails.
  std::function<std::optional<FileSpan>(std::string_view piece)> file_behind;
  // Set from another thread to give the job up: the send stops within a
  // tick and ends as dropped here, with how far the printer got.
  const std::atomic<bool>* cancelled = nullptr;
};

// 10 s, and 1 s more for every MiB of the job.
std::chrono::milliseconds default_wait_close(std::uint64_t job_size);

// Hands out the job a piece at a time; an empty piece ends it. A piece stays
// valid until the next call, so a job can be streamed without being held
// whole.
using ChunkSource = std::function<std::string_view()>;

// The whole of `job` in pieces of at most `chunk_size` bytes.
ChunkSource chunks_of(std::string_view job, std::size_t chunk_size = std::size_t{1} << 20);

// Connects, writes every piece of `source` (whose pieces add up to
// `job_size` bytes), and waits as SendOptions says. Replies from the printer
// are read and dropped, so a chatty printer never blocks the job.
SendResult send_job(const Endpoint& printer, std::uint64_t job_size, const ChunkSource& source,
                    const SendOptions& options = {});

SendResult send_job(const Endpoint& printer, std::string_view job, const SendOptions& options = {});

// The same on a connection already open to `printer` (non-blocking or
// not: it is made non-blocking), which the caller keeps and closes: a
// connection opened earlier ends its job as a fresh one does.
SendResult send_job_on(int connected_socket, const Endpoint& printer, std::uint64_t job_size,
                       const ChunkSource& source, const SendOptions& options = {});

// Connects to `printer` as send_job does; the connected socket, or the
// failure (bad_address or connect_failed) worded as send_job words it.
struct Connection {
  int socket = -1;  // owned by the caller once connected
  std::optional<SendResult> failure;
};
Connection connect_printer(const Endpoint& printer, std::uint64_t job_size, const SendOptions& options = {});

// "host:port", or "[host]:port" for IPv6.
std::string endpoint_text(const Endpoint& printer);

}  // namespace karvel::rawsend
