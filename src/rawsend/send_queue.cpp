/*
 * Reports how many written bytes a socket's send queue still holds, using whichever system query
 * the platform offers. The result is nullopt when there is no such query, when the query fails or
 * gives a negative count, or when the socket shows an error.
 */
#include "rawsend/send_queue.h"

#include <poll.h>
#include <sys/ioctl.h>
#if defined(__linux__)
#include <linux/sockios.h>
#endif
#if defined(__APPLE__)
#include <sys/socket.h>
#endif

namespace karvel::rawsend {

std::optional<std::uint64_t> unacknowledged_bytes(int socket_fd) {
  int queued = 0;
#if defined(__linux__)
  if (::ioctl(socket_fd, SIOCOUTQ, &queued) != 0 || queued < 0) return std::nullopt;
#elif defined(__APPLE__)
  socklen_t length = sizeof queued;
  if (::getsockopt(socket_fd, SOL_SOCKET, SO_NWRITE, &queued, &length) != 0 || queued < 0) return std::nullopt;
#elif defined(TIOCOUTQ)
  if (::ioctl(socket_fd, TIOCOUTQ, &queued) != 0 || queued < 0) return std::nullopt;
#else
  (void)socket_fd;
  return std::nullopt;
#endif
  // A reset throws the queue away: an empty queue then means nothing.
  pollfd check{socket_fd, 0, 0};
  // With no events asked and a zero timeout, poll returns at once and can report only errors such
  // as POLLERR.
  if (::poll(&check, 1, 0) > 0 && (check.revents & POLLERR)) return std::nullopt;
  return static_cast<std::uint64_t>(queued);
}

}  // namespace karvel::rawsend
