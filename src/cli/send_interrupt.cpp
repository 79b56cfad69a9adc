#include "cli/send_interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace karvel::cli {

namespace {

// The handler only passes the signal on: the record is written by a thread
// of its own, where locks and files may be used.
int signal_pipe[2] = {-1, -1};
// Whether the signals are watched: a process that does not (a server
// sending from several threads) registers nothing.
std::atomic<bool> watching{false};

void pass_on(int signal) {
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(signal_pipe[1], &signal, sizeof signal);
  errno = saved;
}

struct Registered {
  joblog::JobLog* log = nullptr;
  joblog::OpenJob* job = nullptr;
  InterruptibleJob::Interrupted interrupted;
};

std::mutex& registered_mutex() {
  static std::mutex mutex;
  return mutex;
}

Registered& registered() {
  static Registered job;
  return job;
}

// Ends the registered job's record, then lets the signal end the process;
// the lock stays taken, so the sender never ends the record too.
[[noreturn]] void end_on(int signal) {
  registered_mutex().lock();
  Registered& job = registered();
  if (job.job && job.job->open()) {
    const int id = job.job->id();
    const Result<joblog::JobRecord> logged = job.log->finish(*job.job, job.interrupted(signal));
    if (logged) {
      std::fprintf(stderr, "karvel: stopped by %s: job %d logged as interrupted; it may have printed\n",
                   signal_name(signal), id);
    } else {
      std::fprintf(stderr, "karvel: stopped by %s: %s; job %d stays on record as on its way\n", signal_name(signal),
                   logged.error().message.c_str(), id);
    }
  }
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace

const char* signal_name(int signal) {
  if (signal == SIGINT) return "SIGINT";
  if (signal == SIGTERM) return "SIGTERM";
  return "a signal";
}

void end_jobs_on_interrupt() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (::pipe2(signal_pipe, O_CLOEXEC) != 0) return;
    std::thread([] {
      for (;;) {
        int signal = 0;
        const ssize_t n = ::read(signal_pipe[0], &signal, sizeof signal);
        if (n == static_cast<ssize_t>(sizeof signal)) end_on(signal);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
      }
    }).detach();
    struct sigaction action {};
    action.sa_handler = pass_on;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    watching = true;
  });
}

InterruptibleJob::InterruptibleJob(joblog::JobLog& log, joblog::OpenJob& job, Interrupted interrupted)
    : claimed_(!watching) {
  if (claimed_) return;
  const std::lock_guard lock(registered_mutex());
  registered() = {&log, &job, std::move(interrupted)};
}

InterruptibleJob::~InterruptibleJob() { claim(); }

void InterruptibleJob::claim() {
  if (claimed_) return;
  claimed_ = true;
  const std::lock_guard lock(registered_mutex());
  registered() = {};
}

}  // namespace karvel::cli
