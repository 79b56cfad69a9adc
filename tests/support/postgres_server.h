#pragma once
// A PostgreSQL server of the test's own: a fresh cluster (initdb) in a
// scratch folder, started with pg_ctl on a loopback port the test picks,
// its Unix socket in the scratch folder, trust for the loopback only. The
// server refuses to run as root, so as root the cluster belongs to an
// unprivileged user (`nobody`) and the programs run as that user. Stopped
// and removed by the destructor.

#include <memory>
#include <string>

namespace karvel::test {

class PostgresServer {
 public:
  // The started server, or nothing and `why_not` saying why (no server
  // programs installed, initdb or the start failed: with its log).
  static std::unique_ptr<PostgresServer> start(std::string& why_not);
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // A URI for `database` on 127.0.0.1, with no password (the server trusts
  // the loopback).
  std::string uri(const std::string& database = "postgres") const;
  int port() const { return port_; }

  // Runs SQL as the superuser: an empty string when it went, else the
  // server's message.
  std::string run(const std::string& sql) const;

  // Stops the server at once (pg_ctl's immediate mode): every connection
  // is cut.
  void stop_now();

 private:
  PostgresServer() = default;
  std::string pg_ctl(const std::string& arguments) const;

  std::string bin_;     // the folder of initdb, pg_ctl
  std::string folder_;  // the scratch folder
  std::string as_user_; // "runuser -u nobody -- " as root, else empty
  int port_ = 0;
  bool running_ = false;
};

}  // namespace karvel::test
