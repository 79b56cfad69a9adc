#include "printer/job_writer.h"

#include <QTcpSocket>

#include <algorithm>

#include "rawsend/send_queue.h"

namespace karvel {
namespace {

constexpr qint64 chunkSize = 1 << 20;
constexpr qint64 bufferLimit = 2 * chunkSize;  // most the socket buffers at once
constexpr int drainCheckMs = 10;

}  // namespace

JobWriter::JobWriter(QTcpSocket& socket, QObject* parent) : QObject(parent), socket_(socket) {
  connect(&socket_, &QTcpSocket::bytesWritten, this, &JobWriter::onBytesWritten);
  drainCheck_.setInterval(drainCheckMs);
  connect(&drainCheck_, &QTimer::timeout, this, &JobWriter::checkAcknowledged);
}

void JobWriter::enqueue(const QByteArray& job, std::shared_ptr<const void> owner) {
  if (job.isEmpty()) return;
  jobs_.push_back({job, std::move(owner), streamEnd_, 0});
  streamEnd_ += job.size();
  fill();
  socket_.flush();
  drainCheck_.start();
}

void JobWriter::drop() {
  drainCheck_.stop();
  std::deque<Job> failed;
  failed.swap(jobs_);
  const qint64 acknowledged = acknowledged_;
  streamEnd_ = inKernel_ = acknowledged_ = 0;
  for (const Job& job : failed) {
    emit jobFailed(std::clamp<qint64>(acknowledged - job.start, 0, job.bytes.size()), job.bytes.size());
  }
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
  checkAcknowledged();
}

// Measured only on a working connection: a reset throws the send queue
// away, and an empty queue would then look like a printer that took it all.
void JobWriter::checkAcknowledged() {
  if (jobs_.empty()) {
    drainCheck_.stop();
    return;
  }
  if (socket_.state() != QAbstractSocket::ConnectedState) return;
  const std::optional<std::uint64_t> queued = rawsend::unacknowledged_bytes(static_cast<int>(socket_.socketDescriptor()));
  if (!queued) return;
  const qint64 taken = inKernel_ - static_cast<qint64>(std::min<std::uint64_t>(*queued, inKernel_));
  acknowledged_ = std::max(acknowledged_, taken);

  int finished = 0;
  while (!jobs_.empty() && jobs_.front().start + jobs_.front().bytes.size() <= acknowledged_) {
    jobs_.pop_front();
    ++finished;
  }
  if (jobs_.empty()) drainCheck_.stop();
  // After the bookkeeping: a receiver may queue the next job from here.
  for (int i = 0; i < finished; ++i) emit jobHandedOver();
}

}  // namespace karvel
