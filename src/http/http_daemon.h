#pragma once
// The HTTP server under the interface: libmicrohttpd on a socket already
// listening, a thread per connection up to a limit (a connection beyond it
// is closed at once). Everything a client can make it hold is bounded: the
// memory of a request's headers, the time a connection may stay silent,
// and the time it may take to send a whole request, headers and body, at a
// least rate of bytes actually received. A client past that time is cut
// off by a watchdog, so a slow or endless client never keeps a thread. A
// body's framing is checked before a byte of it is taken: a length written
// in any way past the route's cap, a length beside a chunked encoding, or a
// body that outgrows what it declared are refused, never stored.

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "error/result.h"
#include "http/exchange.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace karvel::http {

struct DaemonLimits {
  unsigned connections = 64;
  std::chrono::seconds idle_timeout{10};  // no byte either way for so long: closed
  // A request must be in, headers and body, within this time plus one
  // second for every `body_rate` bytes of its body received so far: a
  // client sending more slowly than that falls behind and is cut off,
  // whatever length it declared. Time the server spends on the pieces is
  // not the client's, and is not counted.
  std::chrono::milliseconds request_time{10000};
  std::uint64_t body_rate = std::uint64_t{1} << 20;
  std::size_t connection_memory = 64 * 1024;  // a request's headers must fit in it
};

// What serves the requests; called on the connection's thread.
class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  virtual Routed route(const Request& request) = 0;
  // Headers every answer carries (security, CORS), added last.
  virtual void decorate(const Request& request, Response& response) const = 0;
};

class HttpDaemon {
 public:
  using Note = std::function<void(const std::string&)>;
  HttpDaemon(RequestHandler& handler, DaemonLimits limits, Note note);
  ~HttpDaemon();
  HttpDaemon(const HttpDaemon&) = delete;
  HttpDaemon& operator=(const HttpDaemon&) = delete;

  // A budget the connections take their descriptors from: `take` when one
  // opens, `give` when it closes. A connection is closed at once when the
  // budget has no room; one that finds none left by the time it asks (a
  // race with the raw port) is answered 503 `busy` and closed, having made
  // no file. Set before start; without
  // it connections are bounded by their number only.
  void share_descriptors(std::function<bool()> take, std::function<void()> give);

  // Serves on `listening_socket`, which it then owns; or the error that
  // kept it from starting (ErrorKind::unreachable: the library would not).
  Result<void> start(int listening_socket);
  void stop();

  // The library's callbacks; public only so that they can be handed over.
  struct Clock;
  struct Exchange;
  int answer(MHD_Connection* connection, const char* url, const char* method, const char* upload_data,
             std::size_t* upload_data_size, void** request_state);
  void request_done(void** request_state, MHD_Connection* connection);
  void connection_changed(MHD_Connection* connection, void** socket_state, bool started);
  // Whether the descriptor budget has room for one more connection: one
  // without is closed as soon as it is accepted, holding nothing.
  bool room_for_a_connection();

 private:
  void watch(std::stop_token stop);
  void mark_answering(MHD_Connection* connection);
  void set_answering(MHD_Connection* connection, bool answering);
  bool has_room(MHD_Connection* connection);

  RequestHandler& handler_;
  DaemonLimits limits_;
  Note note_;
  std::function<bool()> take_slot_;
  std::function<void()> give_slot_;
  MHD_Daemon* daemon_ = nullptr;
  std::mutex clocks_mutex_;
  std::list<Clock> clocks_;  // one a connection, at a fixed address for its life
  std::jthread watchdog_;
};

}  // namespace karvel::http
