#include "rawsend/raw_sender.h"

#include "posix/host_port.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include "posix/file_descriptor.h"
#include "rawsend/send_queue.h"
#include "rawsend/tcp_progress.h"

namespace karvel::rawsend {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the send queue is looked at while the printer is reading: a
// full socket buffer does not report writable again until a third of it is
// free, and a slow printer must still be seen to make progress.
constexpr milliseconds tick{50};

#if defined(MSG_NOSIGNAL)
constexpr int send_flags = MSG_NOSIGNAL;  // a reset printer must not kill the process with SIGPIPE
#else
constexpr int send_flags = 0;
#endif

// sendfile has no MSG_NOSIGNAL: while it may write, SIGPIPE is held back in
// this thread and one that arose is taken, so that a printer that resets
// the connection ends the send with a result instead of ending the process.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool was_pending_ = false;
};

int pending_error(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

// One job on one connection: what was written, what the printer took.
class Transfer {
 public:
  Transfer(const Endpoint& printer, int fd, std::uint64_t total, const SendOptions& options)
      : where_(endpoint_text(printer)), fd_(fd), total_(total), options_(options) {
    // The count starts before the first byte: the handshake may count too.
    if (const std::optional<TcpProgress> start = tcp_progress(fd_)) acknowledged_base_ = start->acknowledged;
  }

  SendResult run(const ChunkSource& source) {
    last_progress_ = Clock::now();
    for (std::string_view piece = source(); !piece.empty(); piece = source()) {
      const std::optional<FileSpan> file = options_.file_behind ? options_.file_behind(piece) : std::nullopt;
      const std::size_t at = file ? std::min(file->at, piece.size()) : piece.size();
      const std::size_t length = file ? std::min(file->length, piece.size() - at) : 0;
      if (auto failure = write(piece.substr(0, at))) return *failure;
      if (length > 0) {
        if (auto failure = write_from_file(*file, length)) return *failure;
      }
      if (auto failure = write(piece.substr(at + length))) return *failure;
    }
    const milliseconds wait_close = options_.wait_close.value_or(default_wait_close(total_));
    if (wait_close.count() == 0) return drain();
    return wait_for_close(wait_close);
  }

 private:
  std::optional<SendResult> write(std::string_view bytes) {
    return write_all(bytes.size(), [&](std::size_t left) {
      return ::send(fd_, bytes.data() + (bytes.size() - left), left, send_flags);
    });
  }

  std::optional<SendResult> write_from_file(const FileSpan& file, std::size_t length) {
    auto offset = static_cast<off_t>(file.offset);
    return write_all(length, [&](std::size_t left) { return ::sendfile(fd_, file.fd, &offset, left); });
  }

  // Writes `length` bytes as the printer takes them; `write_some(left)`
  // writes at most the `left` bytes still to go and returns how many it
  // wrote, as send does.
  template <typename WriteSome>
  std::optional<SendResult> write_all(std::size_t length, WriteSome write_some) {
    while (length > 0) {
      if (auto failure = wait(POLLIN | POLLOUT)) return failure;
      if (!writable_) continue;
      const ssize_t n = write_some(length);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        return socket_failure(errno);
      }
      // Only a file can run out: a socket that takes nothing says EAGAIN.
      if (n == 0) {
        SendResult failure = socket_failed(delivery(), EIO);
        failure.message = "a file of the job ended before its bytes were sent" + progress() + part_printed;
        return failure;
      }
      written_ += static_cast<std::uint64_t>(n);
      length -= static_cast<std::size_t>(n);
      measure();
    }
    return std::nullopt;
  }

  // Waits a tick (or `most`) for the socket; a failure, or nullopt to go on.
  std::optional<SendResult> wait(short events, milliseconds most = tick) {
    pollfd waiting{fd_, events, 0};
    writable_ = false;
    const int ready = ::poll(&waiting, 1, static_cast<int>(most.count()));
    if (ready < 0 && errno != EINTR) return socket_failure(errno);
    if (ready > 0) {
      if (waiting.revents & POLLERR) return socket_failure(pending_error(fd_));
      if (waiting.revents & (POLLIN | POLLHUP)) {
        if (auto failure = read_replies()) return failure;
      }
      writable_ = (waiting.revents & POLLOUT) != 0;
    }
    measure();
    if (options_.cancelled && options_.cancelled->load()) return rawsend::dropped_here(delivery());
    if (Clock::now() - last_progress_ >= options_.stall_timeout) {
      return rawsend::stalled(delivery(), options_.stall_timeout);
    }
    return std::nullopt;
  }

  // Replies are read so a chatty printer never blocks, and the first few
  // KiB kept for the job log; the end of the printer's stream is the end of
  // the job only once every byte was acknowledged.
  std::optional<SendResult> read_replies() {
    char reply[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, reply, sizeof reply, MSG_DONTWAIT);
      if (n > 0) {
        const std::size_t room = max_kept_replies - std::min(replies_.size(), max_kept_replies);
        replies_.append(reply, std::min(static_cast<std::size_t>(n), room));
        continue;
      }
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
        if (errno == EINTR) continue;
        return socket_failure(errno);
      }
      closed_ = true;
      if (int error = pending_error(fd_)) return socket_failure(error);
      measure();
      SendResult verdict = connection_ended(delivery(), PeerEnd::closed, shut_down_);
      if (!verdict.ok()) return verdict;
      return std::nullopt;
    }
  }

  // What the printer acknowledged: the connection's own count where the
  // system keeps one (it survives a reset), else bytes written minus those
  // still queued, never taken from a socket that has failed, whose queue is
  // thrown away.
  void measure() {
    std::uint64_t taken = 0;
    if (const std::optional<TcpProgress> now = tcp_progress(fd_)) {
      taken = std::min(now->acknowledged - std::min(now->acknowledged, acknowledged_base_), written_);
    } else {
      const std::optional<std::uint64_t> queued = unacknowledged_bytes(fd_);
      pollfd check{fd_, 0, 0};
      if (::poll(&check, 1, 0) > 0 && (check.revents & POLLERR)) return;
      taken = queued ? written_ - std::min(*queued, written_) : written_;
    }
    if (taken > acknowledged_) {
      acknowledged_ = taken;
      last_progress_ = Clock::now();
    }
  }

  SendResult drain() {
    // An acknowledgement wakes no poll: look again after 1 ms, then after
    // twice as long each time up to a tick, so that a printer that takes
    // the last bytes at once is not kept waiting a whole tick per job.
    milliseconds step{1};
    while (acknowledged_ < written_) {
      if (auto failure = wait(POLLIN, step)) return *failure;
      step = std::min(step * 2, tick);
      if (closed_) return connection_ended(delivery(), PeerEnd::closed, false);
    }
    return sent();
  }

  SendResult wait_for_close(milliseconds wait_close) {
    if (::shutdown(fd_, SHUT_WR) != 0) {
      const int error = errno;
      const int pending = pending_error(fd_);
      return socket_failure(pending ? pending : error);
    }
    shut_down_ = true;
    const Clock::time_point deadline = Clock::now() + wait_close;
    while (!closed_) {
      if (auto failure = wait(POLLIN)) return *failure;
      if (!closed_ && Clock::now() >= deadline) {
        if (acknowledged_ < total_) {
          SendResult failure = rawsend::stalled(delivery(), wait_close);
          failure.message = "the printer at " + where_ + " did not take the whole job within " +
                            duration_text(wait_close) + progress() + part_printed;
          return failure;
        }
        return result(SendStatus::not_closed, "the printer took all " + std::to_string(total_) +
                                                  " bytes but did not close the connection within " +
                                                  duration_text(wait_close) +
                                                  "; it may not have read the job");
      }
    }
    return sent();
  }

  SendResult socket_failure(int error) {
    measure();  // the count outlives a reset: the last bytes taken still count
    switch (error) {
      case ECONNRESET:
      case ENOTCONN:  // what is left of a connection the printer reset
        return connection_ended(delivery(), PeerEnd::reset, shut_down_);
      case EPIPE:
        return connection_ended(delivery(), PeerEnd::closed, false);
      default:
        return rawsend::socket_failed(delivery(), error);
    }
  }

  Delivery delivery() const { return {where_, total_, acknowledged_, replies_}; }

  std::string progress() const {
    return " after acknowledging " + std::to_string(acknowledged_) + " of " + std::to_string(total_) + " bytes";
  }

  SendResult sent() { return rawsend::sent(delivery()); }

  SendResult result(SendStatus status, std::string message) const {
    return {status, std::move(message), acknowledged_, total_, replies_};
  }

  static constexpr const char* part_printed = "; it may have printed part of the job";

  std::string where_;
  int fd_;
  std::uint64_t total_;
  SendOptions options_;
  std::uint64_t written_ = 0;
  std::uint64_t acknowledged_ = 0;
  std::uint64_t acknowledged_base_ = 0;  // the connection's count before the first byte
  Clock::time_point last_progress_;
  bool writable_ = false;
  bool shut_down_ = false;
  bool closed_ = false;
  std::string replies_;
};

using AddressList = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

// Numeric addresses only: AI_NUMERICHOST never asks a name service.
AddressList numeric_address(const Endpoint& printer) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(printer.port);
  if (::getaddrinfo(printer.host.c_str(), port.c_str(), &hints, &found) != 0) found = nullptr;
  return AddressList(found, &::freeaddrinfo);
}

// A connected non-blocking socket, or the failure.
std::variant<int, SendResult> connect_to(const Endpoint& printer, const addrinfo& address, milliseconds timeout,
                                         std::uint64_t total, const std::atomic<bool>* cancelled) {
  auto failed = [&](SendStatus status, std::string message) {
    return SendResult{status, std::move(message), 0, total, {}};
  };
  const std::string where = endpoint_text(printer);
  const int fd = ::socket(address.ai_family, SOCK_STREAM, 0);
  if (fd < 0) return failed(SendStatus::failed, "cannot open a socket: " + std::string(std::strerror(errno)));
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
#if defined(SO_NOSIGPIPE)
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  auto give_up = [&](int error) {
    ::close(fd);
    if (error == ECONNREFUSED) return failed(SendStatus::connect_failed, "connection refused by " + where);
    return failed(SendStatus::connect_failed, "cannot connect to " + where + ": " + std::strerror(error));
  };
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) return give_up(errno);
    pollfd waiting{fd, POLLOUT, 0};
    const Clock::time_point deadline = Clock::now() + timeout;
    int ready = 0;
    // A tick at a time, so that a send given up meanwhile stops waiting.
    do {
      if (cancelled && cancelled->load()) {
        ::close(fd);
        return failed(SendStatus::connect_failed, "the connection to " + where + " was given up here");
      }
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      ready = ::poll(&waiting, 1, static_cast<int>(std::clamp<milliseconds::rep>(left.count(), 0, tick.count())));
    } while ((ready < 0 && errno == EINTR) || (ready == 0 && Clock::now() < deadline));
    if (ready == 0) {
      ::close(fd);
      return failed(SendStatus::connect_failed,
                    "no connection to " + where + " within " + std::to_string(timeout.count()) + " ms");
    }
    if (ready < 0) return give_up(errno);
    if (int error = pending_error(fd)) return give_up(error);
  }
  return fd;
}

}  // namespace

std::chrono::milliseconds default_wait_close(std::uint64_t job_size) {
  constexpr std::uint64_t mebibyte = 1 << 20;
  return milliseconds(10'000 + 1'000 * (job_size / mebibyte));
}

ChunkSource chunks_of(std::string_view job, std::size_t chunk_size) {
  return [job, chunk_size]() mutable {
    const std::string_view piece = job.substr(0, chunk_size);
    job.remove_prefix(piece.size());
    return piece;
  };
}

std::string endpoint_text(const Endpoint& printer) { return posix::host_port_text(printer.host, printer.port); }

Connection connect_printer(const Endpoint& printer, std::uint64_t job_size, const SendOptions& options) {
  AddressList address = numeric_address(printer);
  if (!address) {
    return {-1, SendResult{SendStatus::bad_address,
                           "'" + printer.host + "' is not a numeric IPv4 or IPv6 address (names are not looked up)",
                           0, job_size, {}}};
  }
  auto connected = connect_to(printer, *address, options.connect_timeout, job_size, options.cancelled);
  if (auto* failure = std::get_if<SendResult>(&connected)) return {-1, std::move(*failure)};
  return {std::get<int>(connected), std::nullopt};
}

SendResult send_job_on(int connected_socket, const Endpoint& printer, std::uint64_t job_size,
                       const ChunkSource& source, const SendOptions& options) {
  ::fcntl(connected_socket, F_SETFL, ::fcntl(connected_socket, F_GETFL) | O_NONBLOCK);
  std::optional<PipeSignalHeld> held;
  if (options.file_behind) held.emplace();
  return Transfer(printer, connected_socket, job_size, options).run(source);
}

SendResult send_job(const Endpoint& printer, std::uint64_t job_size, const ChunkSource& source,
                    const SendOptions& options) {
  Connection connection = connect_printer(printer, job_size, options);
  if (connection.failure) return std::move(*connection.failure);
  const posix::FileDescriptor socket(connection.socket);
  return send_job_on(socket.get(), printer, job_size, source, options);
}

SendResult send_job(const Endpoint& printer, std::string_view job, const SendOptions& options) {
  return send_job(printer, job.size(), chunks_of(job), options);
}

}  // namespace karvel::rawsend
