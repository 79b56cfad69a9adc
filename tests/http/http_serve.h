#pragma once
// `karvel serve --http 127.0.0.1:0` run as a child process with a job
// folder, a job log folder and ports of its own, and the HTTP client the
// tests talk to it with.

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_process.h"
#include "serve_process.h"

namespace karvel::test {

class HttpServe {
 public:
  explicit HttpServe(const std::vector<std::string>& extra = {});
  ~HttpServe();

  std::uint16_t http_port() const { return http_port_; }
  std::uint16_t raw_port() const { return process_->port(); }
  ServeProcess& process() { return *process_; }
  std::string out(const std::string& name) const { return folder_.file("out/" + name); }
  std::string scratch(const std::string& name) const { return folder_.file(name); }
  // A client with short bounded timeouts.
  httplib::Client client() const;

 private:
  TempDir folder_;
  std::optional<std::string> saved_state_;
  std::unique_ptr<ServeProcess> process_;
  std::uint16_t http_port_ = 0;
};

// A plain loopback connection, for requests no well-behaved client sends.
class RawClient {
 public:
  explicit RawClient(std::uint16_t port);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  bool connected() const { return connected_; }
  bool send(std::string_view bytes);
  // Everything until the server closes or `wait` passes without a byte.
  std::string read_until_closed(std::chrono::milliseconds wait, bool* closed = nullptr);

 private:
  int fd_;
  bool connected_ = false;
};

// The job of the start-up form, as `karvel job` writes it.
const std::string& startup_job();

// The file names in the server's job folder that start with "job-".
std::vector<std::string> job_files(const HttpServe& serve);

}  // namespace karvel::test
