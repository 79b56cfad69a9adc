/*
 * Brings up a throwaway PostgreSQL cluster for tests by running the installed initdb and pg_ctl
 * through a shell, then talks to it over libpq. start() finds the server programs, makes a scratch
 * folder, initialises the cluster there and starts it on a probed loopback port, filling the
 * private fields that pg_ctl(), uri() and run() later build on. Under root, each server program
 * goes through runuser as 'nobody': this is recorded once in as_user_ and prefixed to every
 * command. The destructor stops a running server before deleting the scratch folder, which also
 * cleans up after a start that failed.
 */
#include "postgres_server.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace karvel::test {
namespace {

namespace fs = std::filesystem;

// Runs a shell command; its output and exit status.
std::pair<int, std::string> shell(const std::string& command) {
  std::string output;
  // Stderr is folded into the output so a failure's message can reach why_not; a popen failure
  // gives -1, as does a child that did not exit normally.
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, "cannot run: " + command};
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The newest installed server's programs.
std::string server_programs() {
  std::string best;
  std::error_code error;
  // The error_code overload makes a missing /usr/lib/postgresql end the loop rather than throw,
  // leaving best empty; candidates that have both programs are compared as strings.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const std::string bin = entry.path().string() + "/bin";
    if (fs::exists(bin + "/pg_ctl") && fs::exists(bin + "/initdb") && bin > best) best = bin;
  }
  return best;
}

// A loopback port free now: bound, read and let go.
int free_port() {
  // Binding port 0 lets the kernel pick a port. The socket is closed before the server binds, so
  // another process may take the port in between, which is why start() tries up to five ports. A
  // result of 0 means no port was found.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::unique_ptr<PostgresServer> PostgresServer::start(std::string& why_not) {
  std::unique_ptr<PostgresServer> server(new PostgresServer());
  server->bin_ = server_programs();
  if (server->bin_.empty()) {
    why_not = "no PostgreSQL server programs under /usr/lib/postgresql/*/bin (Debian package postgresql)";
    return nullptr;
  }
  // mkdtemp replaces the XXXXXX in place, so folder_ gets the real name; from then on an early
  // return lets the destructor delete the folder.
  char folder[] = "/tmp/karvel-postgres-XXXXXX";
  if (!::mkdtemp(folder)) {
    why_not = "cannot make a scratch folder in /tmp";
    return nullptr;
  }
  server->folder_ = folder;
  // initdb and the server refuse root, so the folder goes to 'nobody' and each later command is
  // prefixed with runuser.
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
      why_not = "running as root, and there is no unprivileged user 'nobody' to run the server as";
      return nullptr;
    }
    if (::chown(folder, nobody->pw_uid, nobody->pw_gid) != 0) {
      why_not = "cannot give the scratch folder to 'nobody'";
      return nullptr;
    }
    server->as_user_ = "runuser -u nobody -- ";
  }
  const std::string data = server->folder_ + "/data";
  // -U karvel names the superuser that uri() connects as, and -A trust lets it in without a
  // password.
  const auto [made, made_output] =
      shell("cd / && " + server->as_user_ + server->bin_ + "/initdb -D " + data +
            " -U karvel -A trust --no-sync --no-instructions -E UTF8 --locale=C");
  if (made != 0) {
    why_not = "initdb failed: " + made_output;
    return nullptr;
  }
  // Each attempt takes a new port. After failed starts why_not holds the latest pg_ctl output plus
  // the server log, and the loop ends as soon as one start succeeds.
  for (int attempt = 0; attempt < 5 && !server->running_; ++attempt) {
    server->port_ = free_port();
    if (server->port_ == 0) {
      why_not = "no free loopback port";
      return nullptr;
    }
    // -w waits up to 60 s for the server to accept connections; its socket goes in the scratch
    // folder, and durability is switched off because the cluster is thrown away.
    const auto [started, output] = shell(
        "cd / && " + server->as_user_ + server->bin_ + "/pg_ctl -D " + data + " -l " + server->folder_ +
        "/server.log -w -t 60 -o \"-p " + std::to_string(server->port_) + " -k " + server->folder_ +
        " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" start");
    server->running_ = started == 0;
    if (!server->running_) why_not = "pg_ctl start failed: " + output + read_file(server->folder_ + "/server.log");
  }
  if (!server->running_) return nullptr;
  return server;
}

PostgresServer::~PostgresServer() {
  // The server is stopped first, while the data folder still exists for pg_ctl to use.
  if (running_) stop_now();
  std::error_code error;
  if (!folder_.empty()) fs::remove_all(folder_, error);
}

std::string PostgresServer::pg_ctl(const std::string& arguments) const {
  return shell("cd / && " + as_user_ + bin_ + "/pg_ctl -D " + folder_ + "/data " + arguments).second;
}

void PostgresServer::stop_now() {
  if (!running_) return;
  // pg_ctl's output and status are not checked; running_ is cleared either way.
  pg_ctl("-m immediate -w stop");
  running_ = false;
}

std::string PostgresServer::uri(const std::string& database) const {
  return "postgresql://karvel@127.0.0.1:" + std::to_string(port_) + "/" + database +
         "?sslmode=disable&gssencmode=disable&connect_timeout=10";
}

std::string PostgresServer::run(const std::string& sql) const {
  // Each call opens a fresh connection to the default database and closes it on both paths; an
  // empty return means the SQL succeeded.
  PGconn* connection = PQconnectdb(uri().c_str());
  std::string fault;
  if (PQstatus(connection) != CONNECTION_OK) {
    fault = PQerrorMessage(connection);
  } else {
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fault = PQresultErrorMessage(result);
    PQclear(result);
  }
  PQfinish(connection);
  return fault;
}

}  // namespace karvel::test
