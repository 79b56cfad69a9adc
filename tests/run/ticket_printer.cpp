/*
 * Plays a ticket printer for the tests: it listens on a loopback port the system chooses, serves
 * one connection after another on a single background thread, and records the serial of each whole
 * ticket each connection delivered. The constructor sets up the socket and the wake pipe, then
 * starts the thread running serve. serve hands connection k to serve_one with the k-th scheduled
 * Serving. serve_one reads the bytes as that behaviour dictates, then cuts them into tickets with
 * whole_tickets and serial_of. stop writes to the wake pipe, and both serve and a never_read
 * connection poll that pipe; serials_ and connections_ are shared with readers under mutex_.
 */
#include "ticket_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "render/job_parser.h"

namespace karvel::test {

// Each slice runs from the end of the previous ticket up to three bytes past its print command's
// offset, which is the length of "<p>". Bytes after the last "<p>" belong to no ticket and are
// dropped, so a ticket cut short by a reset is not counted.
std::vector<std::string> whole_tickets(std::string_view bytes) {
  std::vector<std::string> tickets;
  const render::ParsedJob parsed = render::parse_job(bytes);
  std::size_t begin = 0;
  for (const render::Command& command : parsed.commands) {
    if (!std::holds_alternative<render::PrintTicket>(command.kind)) continue;
    tickets.emplace_back(bytes.substr(begin, command.offset + 3 - begin));
    begin = command.offset + 3;
  }
  return tickets;
}

std::uint64_t serial_of(std::string_view ticket) {
  const render::ParsedJob parsed = render::parse_job(ticket);
  for (const render::Command& command : parsed.commands) {
    const auto* text = std::get_if<render::PrintText>(&command.kind);
    // The limit of 18 digits keeps stoull within uint64_t, since 10^18 is below 2^64. Texts such
    // as "SEAT" are skipped, so for the slots "7" and "SEAT" the result is 7.
    if (text == nullptr || text->bytes.empty() || text->bytes.size() > 18) continue;
    if (!std::all_of(text->bytes.begin(), text->bytes.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    return std::stoull(text->bytes);
  }
  return 0;
}

TicketPrinter::TicketPrinter(std::vector<Serving> schedule, std::chrono::milliseconds pace)
    : schedule_(std::move(schedule)), pace_(pace) {
  // A zeroed sockaddr_in leaves the port at 0, so bind lets the system pick the port; getsockname
  // then reads back which one it chose.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || ::pipe(wake_) != 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0) {
    throw std::runtime_error("bind or listen failed");
  }
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // The thread starts last, after every member it reads has been set.
  thread_ = std::thread([this] { serve(); });
}

TicketPrinter::~TicketPrinter() {
  // The serving thread is joined before the descriptors it polls are closed.
  stop();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void TicketPrinter::stop() {
  if (!thread_.joinable()) return;
  // The byte is never read, so the pipe stays readable and wakes every later poll on it too. A
  // second stop returns at once because the thread is no longer joinable.
  [[maybe_unused]] ssize_t ignored = ::write(wake_[1], "x", 1);
  thread_.join();
}

std::vector<std::uint64_t> TicketPrinter::serials() const {
  std::lock_guard lock(mutex_);
  return serials_;
}

int TicketPrinter::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

void TicketPrinter::serve() {
  // Only accepted connections advance k. A poll that times out after 120 s, or an error, ends
  // serving.
  for (int k = 0;; ++k) {
    pollfd waiting[] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(waiting, 2, 120000) < 1) return;
    // If the wake pipe and a pending connection are ready together, stopping wins and that
    // connection is never accepted.
    if (waiting[1].revents & POLLIN) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // Connections beyond the schedule get the default Serving, which is read_all.
    serve_one(client, k < static_cast<int>(schedule_.size()) ? schedule_[k] : Serving{});
    ::close(client);
  }
}

void TicketPrinter::serve_one(int client, const Serving& serving) {
  std::string bytes;
  char buffer[16384];
  // Reads at most `most` bytes within 10 s; false at the end or a fault.
  auto read_some = [&](std::size_t most) {
    pollfd waiting{client, POLLIN, 0};
    if (::poll(&waiting, 1, 10000) != 1) return false;
    // The `most` argument caps each read so that reset_after and read_in_bursts never take bytes
    // past their count.
    const ssize_t n = ::read(client, buffer, std::min(sizeof buffer, most));
    if (n <= 0) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  switch (serving.behaviour) {
    case Behaviour::read_all:
      while (read_some(sizeof buffer)) {
        if (pace_.count() > 0) std::this_thread::sleep_for(pace_);
      }
      break;
    case Behaviour::reset_after: {
      // This reads exactly serving.bytes bytes unless the peer stops first. With SO_LINGER on and
      // a timeout of 0, the close in serve sends a reset instead of an orderly end.
      while (bytes.size() < serving.bytes && read_some(serving.bytes - bytes.size())) {
      }
      linger reset{1, 0};
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      break;
    }
    case Behaviour::close_at_once: break;
    case Behaviour::never_read: {
      // Until the peer gives up (its close or reset) or the test ends.
      pollfd waiting[] = {{client, POLLRDHUP, 0}, {wake_[0], POLLIN, 0}};
      ::poll(waiting, 2, 60000);
      break;
    }
    case Behaviour::read_in_bursts:
      for (;;) {
        std::size_t burst = 0;
        bool more = true;
        // For bytes = 1000, each burst takes up to 1000 bytes before the pause; the end of input
        // or 10 s of silence ends the whole loop.
        while (burst < serving.bytes) {
          const std::size_t before = bytes.size();
          if (!(more = read_some(serving.bytes - burst))) break;
          burst += bytes.size() - before;
        }
        if (!more) break;
        std::this_thread::sleep_for(serving.pause);
      }
      break;
  }
  std::vector<std::uint64_t> got;
  for (const std::string& ticket : whole_tickets(bytes)) got.push_back(serial_of(ticket));
  // Serials are published only after the connection is finished, all at once, and together with
  // the connection count.
  std::lock_guard lock(mutex_);
  serials_.insert(serials_.end(), got.begin(), got.end());
  ++connections_;
}

}  // namespace karvel::test
