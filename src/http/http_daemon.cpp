/*
 * Runs libmicrohttpd with a thread per connection and turns its callbacks into calls on the
 * request handler. Each connection gets a Clock in clocks_, made and removed by connection_changed
 * and reached through the connection's socket context. The watchdog thread scans these clocks
 * every 100 ms under clocks_mutex_ and shuts down the socket of any request past its allowance.
 * answer is first called with no state: it routes the request and either answers at once or keeps
 * a body sink. It is then called once per body piece, and last with no data, to finish.
 * request_done frees the exchange and restarts the clock for the next request.
 */
#include "http/http_daemon.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <exception>
#include <memory>

#include "posix/host_port.h"

namespace karvel::http {

using SteadyClock = std::chrono::steady_clock;

// One connection, as the watchdog sees it: while a request is on its way
// in, its deadline runs; while it is answered, it does not (the answer's
// writes fall under the silence limit instead).
struct HttpDaemon::Clock {
  // The connection's descriptor, which the watchdog shuts down when time runs out; -1 when the
  // library gave none, and then only the cut flag is set.
  int socket = -1;
  std::string peer;
  // When the current request's clock started: at connection start, and again in request_done.
  SteadyClock::time_point since;
  std::chrono::milliseconds allowed{0};  // grows with the body's bytes received
  // While true, the watchdog skips this connection: set once the answer is queued, and while the
  // server works on a body piece.
  bool answering = false;
  // Set once the watchdog has cut the connection, so that it is shut down and noted only once.
  bool cut = false;
  bool slotted = false;  // holds room in the descriptor budget
};

// State of one request, owned through the library's request_state pointer from its first answer
// call until request_done deletes it.
struct HttpDaemon::Exchange {
  Request request;
  std::unique_ptr<BodySink> body;
  // The most body bytes taken: the route's cap or the declared length, whichever is less.
  std::uint64_t largest_body = UINT64_MAX;
  std::uint64_t received = 0;
  std::chrono::milliseconds working{0};  // spent by the sink on the pieces
};

namespace {

// The client's address as text, or "?" when the library has none.
std::string peer_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "?";
  return posix::host_port_text(info->client_addr);
}

// Header names are stored lowercase, so the lookup of "content-length" in answer finds the header
// whatever case the client wrote; a null value becomes empty.
MHD_Result collect_header(void* target, MHD_ValueKind, const char* key, const char* value) {
  std::string name = key;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  static_cast<Request*>(target)->headers.emplace_back(std::move(name), value ? value : "");
  return MHD_YES;
}

// A query argument with no value is kept as nullopt, so it stays apart from one with an empty
// value.
MHD_Result collect_argument(void* target, MHD_ValueKind, const char* key, const char* value) {
  static_cast<Request*>(target)->query.emplace_back(key, value ? std::optional<std::string>(value) : std::nullopt);
  return MHD_YES;
}

// A file answer's descriptor passes to the library response, which then owns it, so it is released
// from the Response only once that response exists. A body is copied, because the Response goes
// out of scope before the library sends it. Our handle is destroyed after queueing, leaving the
// response to the library's own reference.
MHD_Result queue(MHD_Connection* connection, Response& answer) {
  MHD_Response* response = nullptr;
  if (answer.file.valid()) {
    response = MHD_create_response_from_fd(answer.file_size, answer.file.get());
    if (response != nullptr) [[maybe_unused]] const int owned_by_response = answer.file.release();
  } else {
    response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
  }
  // Returning MHD_NO makes the library close the connection.
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.content_type.c_str());
  for (const auto& [name, value] : answer.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  MHD_destroy_response(response);
  return queued;
}

MHD_Result on_request(void* daemon, MHD_Connection* connection, const char* url, const char* method, const char*,
                      const char* upload_data, std::size_t* upload_data_size, void** request_state) {
  return static_cast<HttpDaemon*>(daemon)->answer(connection, url, method, upload_data, upload_data_size,
                                                  request_state)
             ? MHD_YES
             : MHD_NO;
}

// Refusing here closes the connection before any thread or Clock is made for it.
MHD_Result on_accept(void* daemon, const sockaddr*, socklen_t) {
  return static_cast<HttpDaemon*>(daemon)->room_for_a_connection() ? MHD_YES : MHD_NO;
}

void on_completed(void* daemon, MHD_Connection* connection, void** request_state, MHD_RequestTerminationCode) {
  static_cast<HttpDaemon*>(daemon)->request_done(request_state, connection);
}

void on_connection(void* daemon, MHD_Connection* connection, void** socket_state,
                   MHD_ConnectionNotificationCode code) {
  static_cast<HttpDaemon*>(daemon)->connection_changed(connection, socket_state,
                                                       code == MHD_CONNECTION_NOTIFY_STARTED);
}

// The 503 for a request whose connection could not get a descriptor slot; Connection: close keeps
// the client from reusing that connection.
Response busy() {
  Response refused = error_response(503, "busy", "the descriptor limit leaves no room for another request now: try again");
  refused.headers.emplace_back("Retry-After", "1");
  refused.headers.emplace_back("Connection", "close");
  return refused;
}

// The library closes a connection on which nothing moved for its silence
// limit, and counts the time the server spent working on a piece as
// silence. Setting the limit afresh, by way of none, restarts its count.
void restart_silence(MHD_Connection* connection, std::chrono::seconds limit) {
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, 0u);
  MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, static_cast<unsigned>(limit.count()));
}

// The Clock that connection_changed stored as the socket context, or null.
HttpDaemon::Clock* clock_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<HttpDaemon::Clock*>(info->socket_context) : nullptr;
}

}  // namespace

HttpDaemon::HttpDaemon(RequestHandler& handler, DaemonLimits limits, Note note)
    : handler_(handler), limits_(limits), note_(std::move(note)) {}

HttpDaemon::~HttpDaemon() { stop(); }

// On failure, the listening socket, owned from this call on, is closed here. The watchdog starts
// only once the daemon runs.
Result<void> HttpDaemon::start(int listening_socket) {
  const unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL;
  daemon_ = MHD_start_daemon(
      flags, 0, &on_accept, this, &on_request, this, MHD_OPTION_LISTEN_SOCKET, listening_socket,
      MHD_OPTION_CONNECTION_LIMIT, limits_.connections, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(limits_.idle_timeout.count()), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      limits_.connection_memory, MHD_OPTION_NOTIFY_COMPLETED, &on_completed, this, MHD_OPTION_NOTIFY_CONNECTION,
      &on_connection, this, MHD_OPTION_END);
  if (daemon_ == nullptr) {
    ::close(listening_socket);
    return Error{ErrorKind::unreachable, "cannot start the HTTP server"};
  }
  watchdog_ = std::jthread([this](std::stop_token stop) { watch(stop); });
  return {};
}

// Stops the watchdog before the daemon, so that it never scans while the library tears connections
// down. A second call, as from the destructor after an explicit stop, finds nothing left to do.
void HttpDaemon::stop() {
  if (watchdog_.joinable()) {
    watchdog_.request_stop();
    watchdog_.join();
  }
  if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

void HttpDaemon::share_descriptors(std::function<bool()> take, std::function<void()> give) {
  take_slot_ = std::move(take);
  give_slot_ = std::move(give);
}

// Runs under clocks_mutex_ at each connection's start and end. The Clock lives in a std::list, so
// its address, kept as the socket state, stays valid while other connections come and go.
void HttpDaemon::connection_changed(MHD_Connection* connection, void** socket_state, bool started) {
  const std::lock_guard<std::mutex> lock(clocks_mutex_);
  if (started) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    clocks_.push_back({info ? info->connect_fd : -1, peer_of(connection), SteadyClock::now(), limits_.request_time});
    // Without a budget, every connection counts as slotted. One that cannot take a slot now gets
    // another try in has_room before its first request is routed.
    clocks_.back().slotted = !take_slot_ || take_slot_();
    *socket_state = &clocks_.back();
    return;
  }
  // The library closes the socket only after this, so the watchdog, which
  // holds the same lock, never shuts down a descriptor reused since.
  const auto* clock = static_cast<const Clock*>(*socket_state);
  // Only a connection that took a slot gives one back, which keeps the budget balanced.
  if (clock != nullptr && clock->slotted && give_slot_) give_slot_();
  clocks_.remove_if([clock](const Clock& c) { return &c == clock; });
  *socket_state = nullptr;
}

// The local mutex and condition variable serve only to sleep 100 ms at a time while staying
// wakeable by the stop token.
void HttpDaemon::watch(std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock<std::mutex> lock(mutex);
  while (!stop.stop_requested()) {
    // Woken early only by a stop request.
    woken.wait_for(lock, stop, std::chrono::milliseconds(100), [] { return false; });
    if (stop.stop_requested()) break;
    std::vector<std::string> cut;
    {
      const std::lock_guard<std::mutex> clocks_lock(clocks_mutex_);
      const auto now = SteadyClock::now();
      for (Clock& c : clocks_) {
        Clock* clock = &c;
        // Skips clocks that are paused, already cut, or still within their allowance. For example,
        // with the default 10000 ms, a request still unfinished 10.1 s after its clock started is
        // cut.
        if (clock->answering || clock->cut || now - clock->since <= clock->allowed) continue;
        clock->cut = true;
        if (clock->socket >= 0) ::shutdown(clock->socket, SHUT_RDWR);
        cut.push_back("cut off a request from " + clock->peer + ": not received whole in " +
                      std::to_string(clock->allowed.count()) + " ms");
      }
    }
    // Notes are written after the lock is released, so a slow note never holds up the connections.
    for (const std::string& line : cut) note_(line);
  }
}

// Any exception from routing, a sink or the handler is noted, and the connection is closed,
// instead of the exception escaping into the library's thread.
int HttpDaemon::answer(MHD_Connection* connection, const char* url, const char* method, const char* upload_data,
                       std::size_t* upload_data_size, void** request_state) {
  try {
    // The first call for a request carries the headers but no body.
    if (*request_state == nullptr) {
      auto exchange = std::make_unique<Exchange>();
      Request& request = exchange->request;
      request.method = method;
      request.path = url;
      request.peer = peer_of(connection);
      MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect_header, &request);
      MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collect_argument, &request);
      if (const std::optional<std::string> length = request.header("content-length")) {
        request.content_length = content_length_of(*length);
      }
      Routed routed;
      // Framing is checked before anything else, and the descriptor budget before the handler, so
      // a refused request never reaches a route or makes a file.
      if (std::optional<Response> fault = framing_fault(request)) routed.answer = std::move(*fault);
      else if (!has_room(connection)) routed.answer = busy();
      else routed = handler_.route(request);
      if (routed.answer) {
        // A large file answered to a slow reader falls under the silence
        // limit, not the request's deadline.
        mark_answering(connection);
        handler_.decorate(request, *routed.answer);
        *request_state = exchange.release();
        return queue(connection, *routed.answer) == MHD_YES;
      }
      exchange->body = std::move(routed.body);
      // Never more than the route takes, nor than the request declared.
      exchange->largest_body = std::min(routed.largest_body, request.content_length.value_or(UINT64_MAX));
      *request_state = exchange.release();
      return true;
    }
    auto* exchange = static_cast<Exchange*>(*request_state);
    if (*upload_data_size > 0) {
      exchange->received += *upload_data_size;
      // Bytes are counted before the piece is fed, so the sink never sees a byte past the cap.
      if (exchange->received > exchange->largest_body) {
        // Whatever the framing said, this is more than is taken: the part
        // kept is dropped with its sink, and the connection closed.
        exchange->body.reset();
        note_("cut off a request from " + exchange->request.peer + ": its body passed the " +
              std::to_string(exchange->largest_body) + " bytes taken");
        return false;
      }
      // The clock measures the client: while the server works on a piece
      // (drawing bounds its own time), it does not run.
      set_answering(connection, true);
      const auto began = SteadyClock::now();
      if (exchange->body) exchange->body->take(std::string_view(upload_data, *upload_data_size));
      exchange->working += std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - began);
      // Restarts the silence count; otherwise the time the sink spent on the piece would count as
      // silence.
      restart_silence(connection, limits_.idle_timeout);
      *upload_data_size = 0;
      // The time allowed grows with what has come, not with what was declared.
      const std::lock_guard<std::mutex> lock(clocks_mutex_);
      if (Clock* clock = clock_of(connection)) {
        // Example: with body_rate 1 MiB and 3 MiB received, 3000 ms are earned, so the allowance
        // is 10000 + 3000 ms plus the sink's working time, measured from when the clock started.
        // Clearing answering resumes the clock.
        const auto earned = std::chrono::milliseconds(exchange->received * 1000 / limits_.body_rate);
        clock->allowed = limits_.request_time + earned + exchange->working;
        clock->answering = false;
      }
      return true;
    }
    // The final call, with no data: the clock stops for good, and the sink's finish builds the
    // answer.
    mark_answering(connection);
    Response response = exchange->body ? exchange->body->finish()
                                        : error_response(500, "internal", "the request has no handler");
    // The sink is dropped before queueing, so its resources are released before the answer is
    // sent.
    exchange->body.reset();
    restart_silence(connection, limits_.idle_timeout);
    handler_.decorate(exchange->request, response);
    return queue(connection, response) == MHD_YES;
  } catch (const std::exception& e) {
    note_(std::string("an HTTP request failed: ") + e.what());
    return false;
  }
}

// Takes a slot and gives it straight back, since this only asks whether there is room now; the
// connection's own slot is taken later, in connection_changed. Without a budget there is always
// room.
bool HttpDaemon::room_for_a_connection() {
  if (!take_slot_ || !take_slot_()) return !take_slot_;
  give_slot_();
  return true;
}

// A connection without a Clock is not bounded here.
bool HttpDaemon::has_room(MHD_Connection* connection) {
  const std::lock_guard<std::mutex> lock(clocks_mutex_);
  Clock* clock = clock_of(connection);
  if (clock == nullptr) return true;
  if (!clock->slotted && take_slot_) clock->slotted = take_slot_();
  return clock->slotted;
}

void HttpDaemon::mark_answering(MHD_Connection* connection) { set_answering(connection, true); }

void HttpDaemon::set_answering(MHD_Connection* connection, bool answering) {
  const std::lock_guard<std::mutex> lock(clocks_mutex_);
  if (Clock* clock = clock_of(connection)) clock->answering = answering;
}

// Called by the library when a request ends, whether it was answered or not. The state is null
// when the first call threw before storing its exchange.
void HttpDaemon::request_done(void** request_state, MHD_Connection* connection) {
  delete static_cast<Exchange*>(*request_state);
  *request_state = nullptr;
  // The next request on the connection starts its own clock.
  const std::lock_guard<std::mutex> lock(clocks_mutex_);
  if (Clock* clock = clock_of(connection)) {
    clock->since = SteadyClock::now();
    clock->allowed = limits_.request_time;
    clock->answering = false;
  }
}

}  // namespace karvel::http
