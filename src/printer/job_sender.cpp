/*
 * Queues print jobs and sends them one at a time on a worker thread. enqueue adds a job, and
 * startNext starts a thread for the front job when none is running. The thread connects unless it
 * was given a socket, sends the job, stores its Outcome under outcomeLock_ and posts finishCurrent
 * back to the object's thread. finishCurrent joins the thread, reports through one of three
 * signals and starts the next job. dropAll and the destructor raise cancelled_, which each job's
 * send options point at, and generation_ lets a finish that dropAll already reported be ignored.
 */
#include "printer/job_sender.h"

#include <string_view>
#include <utility>

namespace karvel {

JobSender::JobSender(QObject* parent) : QObject(parent) {}

JobSender::~JobSender() {
  // Raised before the join, because the running send holds a pointer to this flag as its cancelled
  // option.
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
}

void JobSender::setTimings(std::optional<std::chrono::milliseconds> waitClose, std::chrono::milliseconds stall) {
  waitClose_ = waitClose;
  stall_ = stall;
}

void JobSender::enqueue(const QByteArray& job, std::shared_ptr<const void> owner, posix::FileDescriptor connection,
                        const rawsend::Endpoint& printer) {
  if (job.isEmpty()) return;
  // A connection goes only with the job that goes next; a later job
  // connects afresh, as the printer may have closed this one by then.
  if (!idle()) connection = posix::FileDescriptor();
  queue_.push_back({job, std::move(owner), std::move(connection), printer});
  startNext();
}

void JobSender::startNext() {
  if (worker_.joinable() || queue_.empty()) return;
  current_ = std::move(queue_.front());
  queue_.pop_front();
  // Cleared for each job, because dropAll leaves the flag raised after cancelling the job under
  // way.
  cancelled_ = false;
  {
    const std::lock_guard<std::mutex> lock(outcomeLock_);
    outcome_.reset();
  }
  rawsend::SendOptions options;
  options.stall_timeout = stall_;
  options.wait_close = waitClose_;
  options.cancelled = &cancelled_;
  const int given = current_->connection.get();
  const QByteArray bytes = current_->bytes;  // shares the data; current_ keeps its owner alive
  const rawsend::Endpoint printer = current_->printer;
  // Each started job gets a new number, and its posted finish carries it so that a stale finish
  // can be told apart.
  const quint64 generation = ++generation_;
  worker_ = std::thread([this, given, bytes, printer, options, generation] {
    const auto size = static_cast<std::uint64_t>(bytes.size());
    Outcome outcome;
    posix::FileDescriptor fresh;
    int socket = given;
    // A negative descriptor means no connection was handed over, so the thread connects by itself;
    // a socket it opens is owned by `fresh` and is closed when the lambda ends.
    if (socket < 0) {
      rawsend::Connection connection = rawsend::connect_printer(printer, size, options);
      if (connection.failure) {
        outcome.result = std::move(*connection.failure);
      } else {
        fresh = posix::FileDescriptor(connection.socket);
        socket = fresh.get();
      }
    }
    if (socket >= 0) {
      outcome.connected = true;
      const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      outcome.result = rawsend::send_job_on(socket, printer, size, rawsend::chunks_of(view), options);
    }
    {
      const std::lock_guard<std::mutex> lock(outcomeLock_);
      outcome_ = std::move(outcome);
    }
    // Posted rather than called, so finishCurrent runs on the object's own thread and can join
    // this worker from there.
    QMetaObject::invokeMethod(this, [this, generation] { finishCurrent(generation); }, Qt::QueuedConnection);
  });
}

void JobSender::finishCurrent(quint64 generation) {
  if (generation != generation_ || !worker_.joinable()) return;  // dropAll reported it already
  const std::optional<Outcome> outcome = takeOutcome();
  if (outcome) report(*outcome);
  startNext();
}

// Joins the worker and closes the job's connection before anyone hears of
// the outcome, so that the next job's connection is the only one.
std::optional<JobSender::Outcome> JobSender::takeOutcome() {
  // The join comes first, so the outcome read under the lock below is the one the worker stored.
  worker_.join();
  current_.reset();
  const std::lock_guard<std::mutex> lock(outcomeLock_);
  return std::exchange(outcome_, std::nullopt);
}

void JobSender::dropAll() {
  std::deque<Job> waiting;
  waiting.swap(queue_);
  if (worker_.joinable()) {
    cancelled_ = true;
    const std::optional<Outcome> outcome = takeOutcome();
    if (outcome) report(*outcome);
  }
  for (const Job& job : waiting) {
    emit jobNotSent(QStringLiteral("the job for %1 was dropped here before it went")
                        .arg(QString::fromStdString(rawsend::endpoint_text(job.printer))),
                    JobOutcome::not_sent);
  }
}

void JobSender::report(const Outcome& outcome) {
  const rawsend::SendResult& result = outcome.result;
  const QByteArray replies = QByteArray::fromStdString(result.replies);
  if (result.ok()) {
    emit jobHandedOver(static_cast<qint64>(result.total), replies);
  } else if (!outcome.connected) {
    emit jobNotSent(QString::fromStdString(result.message), result.outcome());
  } else {
    emit jobFailed(QString::fromStdString(result.message), static_cast<qint64>(result.acknowledged),
                   static_cast<qint64>(result.total), replies, result.outcome());
  }
}

}  // namespace karvel
