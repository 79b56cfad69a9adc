/*
 * Starts and stops a private cupsd for tests, and runs helper programs with a bounded wait. The
 * constructor makes a scratch folder, picks a loopback port and writes both configuration files
 * into it. It then forks cupsd in the foreground and polls the local socket until it connects, the
 * child ends, or the start limit passes. add_raw_queue runs lpadmin through run_command, which
 * forks a program with its output in temporary files and reaps it through wait_bounded, killing it
 * after its limit. The destructor stops cupsd with SIGTERM, reaps it under the same kind of bound,
 * and then removes the folder.
 */
#include "scratch_spooler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

// Declared so run_command can walk the inherited environment and merge its overrides into it.
extern char** environ;

namespace karvel::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* cupsd_path = "/usr/sbin/cupsd";
// The constructor's timeout message says 20 s, so change the two together.
constexpr auto start_limit = std::chrono::seconds(20);
constexpr auto stop_limit = std::chrono::seconds(10);
// Polling interval shared by wait_bounded and the constructor's start-up loop.
constexpr auto poll_pause = std::chrono::milliseconds(50);

// A missing or unreadable file yields an empty string rather than an exception, so log() and the
// start-up messages still work when cupsd wrote nothing.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A stream that failed to open stays failed through the write, so this one check covers both
  // opening and writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Waits for the child until `limit`; SIGKILL after that. The exit status,
// or -1 when it had to be killed or did not exit normally.
int wait_bounded(pid_t pid, std::chrono::steady_clock::duration limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    // With WNOHANG, waitpid returns 0 while the child still runs, which falls through to the
    // deadline check.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Covers a pid that is not, or no longer, this process's child.
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // A blocking wait after SIGKILL reaps the child, so no zombie is left behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(poll_pause);
  }
}

bool socket_answers(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path was zeroed, and copying at most its size minus one keeps the last byte as the
  // terminator.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

}  // namespace

CommandRun run_command(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                       std::chrono::seconds limit) {
  char out_pattern[] = "/tmp/karvel-run-XXXXXX";
  char err_pattern[] = "/tmp/karvel-run-XXXXXX";
  int out_fd = mkstemp(out_pattern);
  int err_fd = mkstemp(err_pattern);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("mkstemp failed");

  // Inherited variables that `env` names are dropped and then appended with the new value. For
  // example, an inherited CUPS_SERVER=a with env {CUPS_SERVER: b} ends with only CUPS_SERVER=b.
  std::vector<std::string> env_strings;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    std::string name(text.substr(0, text.find('=')));
    if (!env.contains(name)) env_strings.emplace_back(text);
  }
  for (const auto& [name, value] : env) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // execve takes non-const char*, so argv is copied into strings whose data() can be handed over.
  std::vector<std::string> argv_strings = argv;
  std::vector<char*> args;
  for (std::string& arg : argv_strings) args.push_back(arg.data());
  args.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Stdin comes from /dev/null, so the program cannot block waiting for input.
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // execve does no PATH search, so argv[0] must be a path to the program; 127 reports that it
    // could not be run.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // The parent closes its copies and reads the output back by name once the child has been reaped.
  close(out_fd);
  close(err_fd);
  CommandRun run;
  run.exit_status = wait_bounded(pid, limit);
  run.out = read_file(out_pattern);
  run.err = read_file(err_pattern);
  unlink(out_pattern);
  unlink(err_pattern);
  return run;
}

std::uint16_t free_loopback_port() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // sin_port stays 0 from value-initialisation, so bind lets the kernel choose the port, which
  // getsockname then reads back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free loopback port");
  }
  // The port is released before return, so another process could take it before cupsd binds it.
  close(fd);
  return ntohs(address.sin_port);
}

std::string ScratchSpooler::unavailable_reason() {
  // An empty string from this function means a spooler can start here.
  if (geteuid() != 0) return "starting cupsd with jobs run as lp needs root";
  if (access(cupsd_path, X_OK) != 0) return std::string(cupsd_path) + " is not installed";
  if (access("/usr/sbin/lpadmin", X_OK) != 0) return "lpadmin is not installed";
  return {};
}

ScratchSpooler::ScratchSpooler() {
  char pattern[] = "/tmp/karvel-cupsd-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // lp runs the backends and must reach the folders cupsd hands them.
  chmod(dir_.c_str(), 0755);
  socket_ = dir_ + "/cups.sock";
  port_ = free_loopback_port();
  // The configuration must exist before the fork, because cupsd reads it at start.
  write_configuration();

  std::string conf = dir_ + "/cupsd.conf";
  std::string files = dir_ + "/cups-files.conf";
  std::string out = dir_ + "/cupsd.out";
  // The parent's pid is taken before the fork. If the parent dies before prctl takes effect, the
  // child sees a different parent and exits.
  pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Dies with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    // cupsd's own output goes to cupsd.out, which the start-up error includes when cupsd exits
    // early.
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, 1);
    dup2(out_fd, 2);
    // -f keeps cupsd in the foreground, so pid_ is cupsd itself and waitpid and kill reach it.
    execl(cupsd_path, cupsd_path, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  auto deadline = std::chrono::steady_clock::now() + start_limit;
  while (!socket_answers(socket_)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has already been reaped, so nothing remains for stop() to signal.
      pid_ = -1;
      throw std::runtime_error("cupsd ended at start-up: " + read_file(out) + log());
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // A constructor that throws never runs the destructor, so cupsd is stopped here before
      // throwing.
      stop();
      throw std::runtime_error("cupsd did not answer within 20 s: " + log());
    }
    std::this_thread::sleep_for(poll_pause);
  }
}

ScratchSpooler::~ScratchSpooler() {
  stop();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

// SIGTERM lets cupsd stop its backends; SIGKILL if it lingers.
void ScratchSpooler::stop() {
  // After one stop, pid_ is -1, so later calls, including the destructor's, do nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  wait_bounded(pid_, stop_limit);
  pid_ = -1;
}

void ScratchSpooler::write_configuration() const {
  // create_directory throws on failure and only returns false when the folder already exists.
  for (const char* sub : {"spool", "cache", "state", "log", "ppd"}) fs::create_directory(dir_ + "/" + sub);
  fs::create_directory(dir_ + "/tmp");
  // Sticky and writable by everyone, so backends running as lp can write temporary files.
  chmod((dir_ + "/tmp").c_str(), 01777);

  write_file(dir_ + "/cupsd.conf",
             "Listen 127.0.0.1:" + std::to_string(port_) + "\n" +
             "Listen " + socket_ + "\n"
             "Browsing No\n"
             "LogLevel warn\n"
             "DefaultAuthType None\n"
             "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n  Allow from @LOCAL\n</Location>\n"
             "<Location /admin>\n  Order allow,deny\n  Allow from 127.0.0.1\n  Allow from @LOCAL\n</Location>\n");
  // Every path cupsd writes is rooted in the scratch folder, so removing dir_ removes them all.
  write_file(dir_ + "/cups-files.conf",
             "User lp\n"
             "Group lp\n"
             "SystemGroup root\n"
             "ServerRoot " + dir_ + "\n"
             "RequestRoot " + dir_ + "/spool\n"
             "TempDir " + dir_ + "/tmp\n"
             "CacheDir " + dir_ + "/cache\n"
             "StateDir " + dir_ + "/state\n"
             "ErrorLog " + dir_ + "/log/error_log\n"
             "AccessLog " + dir_ + "/log/access_log\n"
             "PageLog " + dir_ + "/log/page_log\n");
}

void ScratchSpooler::add_raw_queue(const std::string& name, const std::string& device_uri,
                                   const std::string& error_policy) const {
  // -E enables the queue and makes it accept jobs, and -m raw passes jobs to the device unchanged.
  // CUPS_SERVER points lpadmin at this spooler's socket.
  CommandRun run = run_command({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", device_uri, "-m", "raw", "-o",
                                "printer-error-policy=" + error_policy},
                               {{"CUPS_SERVER", socket_}}, std::chrono::seconds(30));
  if (run.exit_status != 0) throw std::runtime_error("lpadmin failed for " + name + ": " + run.err + log());
}

std::string ScratchSpooler::log() const { return read_file(dir_ + "/log/error_log"); }

}  // namespace karvel::test
