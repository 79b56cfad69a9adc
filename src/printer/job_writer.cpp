#include "printer/job_writer.h"

#include <QTcpSocket>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "rawsend/send_queue.h"
#include "rawsend/tcp_progress.h"

namespace karvel {
namespace {

constexpr qint64 chunkSize = 1 << 20;
constexpr qint64 bufferLimit = 2 * chunkSize;  // most the socket buffers at once
constexpr int drainCheckMs = 10;

}  // namespace

JobWriter::JobWriter(QTcpSocket& socket, QObject* parent) : QObject(parent), socket_(socket) {
  connect(&socket_, &QTcpSocket::bytesWritten, this, &JobWriter::onBytesWritten);
  drainCheck_.setInterval(drainCheckMs);
  connect(&drainCheck_, &QTimer::timeout, this, &JobWriter::watch);
}

void JobWriter::setTimings(std::optional<std::chrono::milliseconds> settle, std::chrono::milliseconds stall) {
  settle_ = settle;
  stall_ = stall;
}

void JobWriter::enqueue(const QByteArray& job, std::shared_ptr<const void> owner) {
  if (job.isEmpty()) return;
  if (!watch_.valid()) {
    watch_ = posix::FileDescriptor(::fcntl(static_cast<int>(socket_.socketDescriptor()), F_DUPFD_CLOEXEC, 0));
    // Every earlier job on this connection was acknowledged whole.
    const std::optional<rawsend::TcpProgress> now = watch_.valid() ? rawsend::tcp_progress(watch_.get()) : std::nullopt;
    base_ = now ? now->acknowledged - std::min<std::uint64_t>(now->acknowledged, static_cast<std::uint64_t>(streamEnd_))
                : 0;
  }
  if (jobs_.empty()) lastProgress_ = Clock::now();
  jobs_.push_back({job, std::move(owner), streamEnd_, 0, std::nullopt});
  streamEnd_ += job.size();
  fill();
  socket_.flush();
  drainCheck_.start();
}

void JobWriter::drop() {
  drainCheck_.stop();
  measure();
  const rawsend::PeerEnd end = peerEnd();
  failAll([end](const rawsend::Delivery& job) {
    return end == rawsend::PeerEnd::open ? rawsend::dropped_here(job) : rawsend::connection_ended(job, end, false);
  });
  streamEnd_ = inKernel_ = acknowledged_ = 0;
  watch_ = posix::FileDescriptor();
}

void JobWriter::failAll(const std::function<rawsend::SendResult(const rawsend::Delivery&)>& verdict) {
  std::deque<Job> failed;
  failed.swap(jobs_);
  for (const Job& job : failed) {
    const rawsend::SendResult result = verdict(deliveryOf(job));
    emit jobFailed(QString::fromStdString(result.message), static_cast<qint64>(result.acknowledged),
                   static_cast<qint64>(result.total));
  }
}

rawsend::Delivery JobWriter::deliveryOf(const Job& job) const {
  const qint64 taken = std::clamp<qint64>(acknowledged_ - job.start, 0, job.bytes.size());
  return {where_.toStdString(), static_cast<std::uint64_t>(job.bytes.size()), static_cast<std::uint64_t>(taken), {}};
}

// How the connection stands, as the system sees it; a socket already gone
// with no second descriptor to ask counts as reset.
rawsend::PeerEnd JobWriter::peerEnd() const {
  if (watch_.valid()) {
    if (const std::optional<rawsend::TcpProgress> now = rawsend::tcp_progress(watch_.get())) return now->end;
  }
  return socket_.state() == QAbstractSocket::ConnectedState ? rawsend::PeerEnd::open : rawsend::PeerEnd::reset;
}

void JobWriter::fill() {
  for (Job& job : jobs_) {
    while (job.queued < job.bytes.size()) {
      if (socket_.bytesToWrite() >= bufferLimit) return;
      const qint64 n = std::min(chunkSize, job.bytes.size() - job.queued);
      const qint64 written = socket_.write(job.bytes.constData() + job.queued, n);
      if (written <= 0) return;  // the socket reports the failure through its error signal
      job.queued += written;
    }
  }
}

void JobWriter::onBytesWritten(qint64 count) {
  inKernel_ += count;
  fill();
  watch();
}

// The connection's own count where the system keeps one (it survives a
// reset); else written minus still queued, measured only on a working
// connection: a reset throws the send queue away, and an empty queue would
// then look like a printer that took it all.
void JobWriter::measure() {
  qint64 taken = acknowledged_;
  const std::optional<rawsend::TcpProgress> now = watch_.valid() ? rawsend::tcp_progress(watch_.get()) : std::nullopt;
  if (now) {
    taken = static_cast<qint64>(std::min<std::uint64_t>(now->acknowledged - std::min(now->acknowledged, base_),
                                                         static_cast<std::uint64_t>(streamEnd_)));
  } else if (socket_.state() == QAbstractSocket::ConnectedState) {
    const std::optional<std::uint64_t> queued =
        rawsend::unacknowledged_bytes(static_cast<int>(socket_.socketDescriptor()));
    if (queued) taken = inKernel_ - static_cast<qint64>(std::min<std::uint64_t>(*queued, inKernel_));
  }
  if (taken > acknowledged_) {
    acknowledged_ = taken;
    lastProgress_ = Clock::now();
  }
}

void JobWriter::watch() {
  if (jobs_.empty()) {
    drainCheck_.stop();
    return;
  }
  measure();
  const Clock::time_point now = Clock::now();
  const rawsend::PeerEnd end = peerEnd();
  int printed = 0;
  while (!jobs_.empty()) {
    Job& job = jobs_.front();
    const rawsend::Delivery delivery = deliveryOf(job);
    if (delivery.acknowledged >= delivery.total && !job.acknowledgedAt) job.acknowledgedAt = now;
    std::optional<std::chrono::milliseconds> since;
    if (job.acknowledgedAt) since = std::chrono::duration_cast<std::chrono::milliseconds>(now - *job.acknowledgedAt);
    const std::chrono::milliseconds settle = settle_.value_or(rawsend::default_settle_time(delivery.total));
    const std::optional<rawsend::SendResult> verdict = rawsend::judge_kept_open(delivery, end, since, settle);
    // A connection that ended is reported by the socket; drop() judges it.
    if (!verdict || !verdict->ok()) break;
    jobs_.pop_front();
    ++printed;
  }
  if (!jobs_.empty() && !jobs_.front().acknowledgedAt && now - lastProgress_ >= stall_) {
    const std::chrono::milliseconds stall = stall_;
    failAll([stall](const rawsend::Delivery& job) { return rawsend::stalled(job, stall); });
    streamEnd_ = inKernel_ = acknowledged_ = 0;
    watch_ = posix::FileDescriptor();
    emit printerStalled();
  }
  if (jobs_.empty()) drainCheck_.stop();
  // After the bookkeeping: a receiver may queue the next job from here.
  for (int i = 0; i < printed; ++i) emit jobHandedOver();
}

}  // namespace karvel
