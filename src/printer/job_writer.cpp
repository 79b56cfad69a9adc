#include "printer/job_writer.h"

#include <QTcpSocket>

#include <algorithm>

namespace karvel {
namespace {

constexpr qint64 chunkSize = 1 << 20;
constexpr qint64 bufferLimit = 2 * chunkSize;  // most the socket buffers at once

}  // namespace

JobWriter::JobWriter(QTcpSocket& socket, QObject* parent) : QObject(parent), socket_(socket) {
  connect(&socket_, &QTcpSocket::bytesWritten, this, &JobWriter::onBytesWritten);
}

void JobWriter::enqueue(const QByteArray& job) {
  if (job.isEmpty()) return;
  jobs_.push_back({job});
  fill();
  socket_.flush();
}

void JobWriter::drop() { jobs_.clear(); }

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
  int finished = 0;
  while (count > 0 && !jobs_.empty()) {
    Job& job = jobs_.front();
    const qint64 take = std::min(count, job.queued - job.confirmed);
    job.confirmed += take;
    count -= take;
    if (job.confirmed < job.bytes.size()) break;
    jobs_.pop_front();
    ++finished;
  }
  fill();
  // After the bookkeeping: a receiver may queue the next job from here.
  for (int i = 0; i < finished; ++i) emit jobHandedOver();
}

}  // namespace karvel
