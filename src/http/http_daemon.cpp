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

#include "serve/listen_address.h"

namespace karvel::http {

using SteadyClock = std::chrono::steady_clock;

// One connection, as the watchdog sees it: while a request is on its way
// in, its deadline runs; while it is answered, it does not (the answer's
// writes fall under the silence limit instead).
struct HttpDaemon::Clock {
  int socket = -1;
  std::string peer;
  SteadyClock::time_point since;
  std::chrono::milliseconds allowed{0};
  bool answering = false;
  bool cut = false;
};

struct HttpDaemon::Exchange {
  Request request;
  std::unique_ptr<BodySink> body;
};

namespace {

std::string peer_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "?";
  char host[INET6_ADDRSTRLEN] = "?";
  std::uint16_t port = 0;
  const sockaddr* address = info->client_addr;
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    port = ntohs(in->sin_port);
  } else if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    port = ntohs(in6->sin6_port);
  }
  return serve::address_text(host, port);
}

MHD_Result collect_header(void* target, MHD_ValueKind, const char* key, const char* value) {
  std::string name = key;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  static_cast<Request*>(target)->headers.emplace_back(std::move(name), value ? value : "");
  return MHD_YES;
}

MHD_Result collect_argument(void* target, MHD_ValueKind, const char* key, const char* value) {
  static_cast<Request*>(target)->query.emplace_back(key, value ? std::optional<std::string>(value) : std::nullopt);
  return MHD_YES;
}

// A length given as plain digits, nothing else.
std::optional<std::uint64_t> length_of(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

MHD_Result queue(MHD_Connection* connection, Response& answer) {
  MHD_Response* response = nullptr;
  if (answer.file.valid()) {
    response = MHD_create_response_from_fd(answer.file_size, answer.file.get());
    if (response != nullptr) [[maybe_unused]] const int owned_by_response = answer.file.release();
  } else {
    response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
  }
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

void on_completed(void* daemon, MHD_Connection* connection, void** request_state, MHD_RequestTerminationCode) {
  static_cast<HttpDaemon*>(daemon)->request_done(request_state, connection);
}

void on_connection(void* daemon, MHD_Connection* connection, void** socket_state,
                   MHD_ConnectionNotificationCode code) {
  static_cast<HttpDaemon*>(daemon)->connection_changed(connection, socket_state,
                                                       code == MHD_CONNECTION_NOTIFY_STARTED);
}

HttpDaemon::Clock* clock_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<HttpDaemon::Clock*>(info->socket_context) : nullptr;
}

}  // namespace

HttpDaemon::HttpDaemon(RequestHandler& handler, DaemonLimits limits, Note note)
    : handler_(handler), limits_(limits), note_(std::move(note)) {}

HttpDaemon::~HttpDaemon() { stop(); }

std::optional<std::string> HttpDaemon::start(int listening_socket) {
  const unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL;
  daemon_ = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &on_request, this, MHD_OPTION_LISTEN_SOCKET, listening_socket,
      MHD_OPTION_CONNECTION_LIMIT, limits_.connections, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(limits_.idle_timeout.count()), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      limits_.connection_memory, MHD_OPTION_NOTIFY_COMPLETED, &on_completed, this, MHD_OPTION_NOTIFY_CONNECTION,
      &on_connection, this, MHD_OPTION_END);
  if (daemon_ == nullptr) {
    ::close(listening_socket);
    return "cannot start the HTTP server";
  }
  watchdog_ = std::jthread([this](std::stop_token stop) { watch(stop); });
  return std::nullopt;
}

void HttpDaemon::stop() {
  if (watchdog_.joinable()) {
    watchdog_.request_stop();
    watchdog_.join();
  }
  if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

void HttpDaemon::connection_changed(MHD_Connection* connection, void** socket_state, bool started) {
  const std::lock_guard<std::mutex> lock(clocks_mutex_);
  if (started) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    clocks_.push_back({info ? info->connect_fd : -1, peer_of(connection), SteadyClock::now(), limits_.request_time});
    *socket_state = &clocks_.back();
    return;
  }
  // The library closes the socket only after this, so the watchdog, which
  // holds the same lock, never shuts down a descriptor reused since.
  const auto* clock = static_cast<const Clock*>(*socket_state);
  clocks_.remove_if([clock](const Clock& c) { return &c == clock; });
  *socket_state = nullptr;
}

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
        if (clock->answering || clock->cut || now - clock->since <= clock->allowed) continue;
        clock->cut = true;
        if (clock->socket >= 0) ::shutdown(clock->socket, SHUT_RDWR);
        cut.push_back("cut off a request from " + clock->peer + ": not received whole in " +
                      std::to_string(clock->allowed.count()) + " ms");
      }
    }
    for (const std::string& line : cut) note_(line);
  }
}

int HttpDaemon::answer(MHD_Connection* connection, const char* url, const char* method, const char* upload_data,
                       std::size_t* upload_data_size, void** request_state) {
  try {
    if (*request_state == nullptr) {
      auto exchange = std::make_unique<Exchange>();
      Request& request = exchange->request;
      request.method = method;
      request.path = url;
      request.peer = peer_of(connection);
      MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect_header, &request);
      MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collect_argument, &request);
      request.content_length = length_of(request.header("content-length"));
      if (request.content_length) {
        const std::lock_guard<std::mutex> lock(clocks_mutex_);
        if (Clock* clock = clock_of(connection)) {
          clock->allowed += std::chrono::seconds(*request.content_length / limits_.body_rate);
        }
      }
      Routed routed = handler_.route(request);
      if (routed.answer) {
        // A large file answered to a slow reader falls under the silence
        // limit, not the request's deadline.
        mark_answering(connection);
        handler_.decorate(request, *routed.answer);
        *request_state = exchange.release();
        return queue(connection, *routed.answer) == MHD_YES;
      }
      exchange->body = std::move(routed.body);
      *request_state = exchange.release();
      return true;
    }
    auto* exchange = static_cast<Exchange*>(*request_state);
    if (*upload_data_size > 0) {
      if (exchange->body) exchange->body->take(std::string_view(upload_data, *upload_data_size));
      *upload_data_size = 0;
      return true;
    }
    mark_answering(connection);
    Response response = exchange->body ? exchange->body->finish()
                                        : error_response(500, "internal", "the request has no handler");
    exchange->body.reset();
    handler_.decorate(exchange->request, response);
    return queue(connection, response) == MHD_YES;
  } catch (const std::exception& e) {
    note_(std::string("an HTTP request failed: ") + e.what());
    return false;
  }
}

void HttpDaemon::mark_answering(MHD_Connection* connection) {
  const std::lock_guard<std::mutex> lock(clocks_mutex_);
  if (Clock* clock = clock_of(connection)) clock->answering = true;
}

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
