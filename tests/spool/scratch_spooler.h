#pragma once
// A print spooler of the test's own: cupsd in the foreground with a scratch
// configuration folder, listening only on a port of 127.0.0.1 and on a
// local socket in that folder, running its jobs as user lp. Stopped by its
// process id in the destructor, and killed by the kernel should the test
// process die first.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace karvel::test {

struct CommandRun {
  int exit_status = -1;  // -1 when killed or not exited in time
  std::string out;
  std::string err;
};

// Runs a program with `env` added to this process's environment, killing it
// after `limit`.
CommandRun run_command(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                       std::chrono::seconds limit);

// A port on 127.0.0.1 that nobody listened on a moment ago.
std::uint16_t free_loopback_port();

class ScratchSpooler {
 public:
  // Why this machine cannot run one (not root, no cupsd); empty when it can.
  static std::string unavailable_reason();

  // Starts cupsd and waits (bounded) until it answers. Throws when it does not.
  ScratchSpooler();
  ~ScratchSpooler();
  ScratchSpooler(const ScratchSpooler&) = delete;
  ScratchSpooler& operator=(const ScratchSpooler&) = delete;

  const std::string& socket_path() const { return socket_; }
  std::uint16_t port() const { return port_; }

  // A raw queue whose device is `device_uri`, enabled, with the given
  // policy for a failing device. Throws when lpadmin fails.
  void add_raw_queue(const std::string& name, const std::string& device_uri,
                     const std::string& error_policy = "abort-job") const;

  // The spooler's error log, for failure messages.
  std::string log() const;

 private:
  void write_configuration() const;
  void stop();

  std::string dir_;
  std::string socket_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace karvel::test
