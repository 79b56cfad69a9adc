// `karvel send` puts the job on record before its first byte goes, and a
// send cut off by SIGINT, SIGTERM or a kill leaves the record interrupted,
// "may have printed", with what the job held; a lock on the log held by a
// stopped process costs the send a bounded wait. The tool runs as a
// process against a loopback printer, with its state folder in a scratch
// directory.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "logged_jobs.h"
#include "state_folder.h"
#include "joblog/job_record.h"
#include "loopback_server.h"

extern char** environ;

namespace karvel::test {
namespace on_record {

using Args = std::vector<std::string>;
using joblog::JobRecord;
using joblog::JobState;
using Clock = std::chrono::steady_clock;

const Args counting_form = {"--blank", "--set", "row[0]=10", "--set", "msg[0]=500",
                            "--set",   "inc[0]=5", "--set", "copies=3"};

// A printer on 127.0.0.1 that, once a sender connects, notes what the job
// log holds before it reads a byte, then reads the whole job and keeps the
// connection open: the sender waits for a close that never comes.
class HoldingPrinter {
 public:
  explicit HoldingPrinter(std::string log) : log_(std::move(log)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    EXPECT_EQ(::listen(listener_, 1), 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~HoldingPrinter() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  std::uint16_t port() const { return port_; }
  // Waits (at most 30 s) until the sender has sent its last byte.
  bool wait_for_whole_job() {
    for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
      if (whole_) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  const std::string& log_at_connect() const { return log_at_connect_; }
  const std::string& received() const { return bytes_; }

 private:
  void serve() {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 30000) != 1) return;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    log_at_connect_ = read_bytes(log_);
    char buffer[65536];
    while (!stop_) {
      pollfd readable{client, POLLIN, 0};
      if (::poll(&readable, 1, 50) != 1) continue;
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) {
        whole_ = true;  // the sender's half-close: it waits for ours
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
      }
      bytes_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(client);
  }

  std::string log_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> whole_{false};
  std::string log_at_connect_;
  std::string bytes_;
};

// The tool started in the background, its output in files.
class Background {
 public:
  explicit Background(const Args& args) {
    std::vector<std::string> strings = {KARVEL_CLI_PATH};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, dir_.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, dir_.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Background() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  void signal(int number) { ::kill(pid_, number); }
  // The wait status; a process that outlives 30 s is killed.
  int wait() {
    int status = 0;
    for (auto until = Clock::now() + std::chrono::seconds(30); pid_ > 0;) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      if (Clock::now() > until) {
        ADD_FAILURE() << "the tool did not end";
        ::kill(pid_, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
  }
  std::string err() const { return read_bytes(dir_.file("err")); }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
};

Args with(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The record is on file as the printer takes its first byte; cut off, it
// ends interrupted: by the signal's own line, or, for a kill, as the record
// of a sender that has ended.
TEST(SendOnRecord, ACutOffSendLeavesItsRecordInterrupted) {
  const struct {
    const char* name;
    bool merged;
    int signal;
    std::string reason;  // what the interrupted record's reason holds
  } cases[] = {
      {"send --data, SIGINT", true, SIGINT, "stopped by SIGINT with "},
      {"send, SIGTERM", false, SIGTERM, "stopped by SIGTERM with "},
      {"send --data, killed", true, SIGKILL, "the process sending it ended before its outcome was known"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateFolder state;
    write_bytes(state.dir().file("data.csv"), "msg[1],copies\nA,3\nB,1\nC,2\n");
    const Args form = c.merged ? with(counting_form, {"--data", state.dir().file("data.csv"), "--records", "1-3"})
                               : counting_form;
    CliRun job = run_karvel(with({"job"}, form));
    ASSERT_EQ(job.exit_status, 0) << job.err;

    HoldingPrinter printer(state.log());
    Background send(with({"send", "--printer", "127.0.0.1:" + std::to_string(printer.port())}, form));
    ASSERT_TRUE(printer.wait_for_whole_job());
    EXPECT_EQ(printer.received(), job.out);
    // Before the first byte was read, the record was there, on its way.
    const std::optional<JobRecord> before = joblog::parse_json_line(
        printer.log_at_connect().substr(0, printer.log_at_connect().find('\n')));
    ASSERT_TRUE(before) << printer.log_at_connect();
    EXPECT_EQ(before->state, JobState::on_its_way);
    EXPECT_EQ(before->bytes, job.out.size());
    std::vector<JobRecord> going = logged_jobs();
    ASSERT_EQ(going.size(), 1u);
    EXPECT_EQ(going[0].state, JobState::on_its_way);

    send.signal(c.signal);
    const int status = send.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    if (c.signal != SIGKILL) {
      EXPECT_NE(send.err().find("job 1 logged as interrupted; it may have printed"), std::string::npos) << send.err();
    }

    std::vector<JobRecord> jobs = logged_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const JobRecord& cut = jobs[0];
    EXPECT_EQ(cut.id, 1);
    EXPECT_EQ(cut.state, JobState::interrupted);
    EXPECT_FALSE(cut.complete);
    EXPECT_NE(cut.reason.find(c.reason), std::string::npos) << cut.reason;
    EXPECT_NE(cut.reason.find("may have printed"), std::string::npos) << cut.reason;
    EXPECT_EQ(cut.bytes, job.out.size());
    EXPECT_EQ(cut.printer, "127.0.0.1:" + std::to_string(printer.port()));
    if (c.merged) {
      EXPECT_EQ(cut.tickets, 6);
      EXPECT_EQ(cut.records, (joblog::RecordRange{1, 3}));
      EXPECT_EQ(cut.serials, (std::vector<joblog::SerialRange>{{0, "500", "525"}}));  // six tickets, no number twice
    } else {
      EXPECT_EQ(cut.tickets, 3);
      EXPECT_EQ(cut.serials, (std::vector<joblog::SerialRange>{{0, "500", "510"}}));
    }
    CliRun listing = run_karvel({"log"});
    EXPECT_NE(listing.out.find("\tinterrupted: "), std::string::npos) << listing.out;
    // The next job is numbered after it.
    LoopbackServer next;
    EXPECT_EQ(run_karvel(with({"send", "--printer", "127.0.0.1:" + std::to_string(next.port())}, counting_form))
                  .exit_status,
              0);
    jobs = logged_jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].id, 2);
    EXPECT_TRUE(jobs[1].complete);
    EXPECT_EQ(jobs[0].state, JobState::interrupted);
  }
}

// A process stopped while it holds the log's lock: the job goes, `send`
// answers its outcome and says it is not logged, within the bounded wait.
TEST(SendOnRecord, ALockHeldByAStoppedProcessDoesNotHoldTheSend) {
  StateFolder state;
  std::filesystem::create_directories(state.folder());
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open((state.folder() + "/jobs.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ::flock(fd, LOCK_EX);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));
  // Let go after a while at the latest, so that a send that waits for good
  // ends (logged, which fails the test) instead of hanging it.
  std::mutex mutex;
  std::condition_variable sent;
  bool done = false;
  std::thread release([&] {
    std::unique_lock lock(mutex);
    sent.wait_for(lock, std::chrono::seconds(40), [&] { return done; });
    ::kill(holder, SIGKILL);  // reaped below, never before
  });

  LoopbackServer printer;
  CliRun send = run_karvel(with({"send", "--printer", "127.0.0.1:" + std::to_string(printer.port())}, counting_form));
  {
    const std::lock_guard lock(mutex);
    done = true;
  }
  sent.notify_one();
  release.join();
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(send.exit_status, 0) << send.err;
  EXPECT_FALSE(printer.received().empty());
  EXPECT_EQ(send.err, "karvel: job log: cannot lock " + state.folder() +
                          "/jobs.lock: another process has held it for over 2 s; the job is not logged\n");
}

}  // namespace on_record
}  // namespace karvel::test
