#include "window/job_recorder.h"

#include <utility>

#include "joblog/job_log.h"

namespace karvel {

void JobRecorder::start(const QByteArray& bytes, joblog::JobRecord facts, std::shared_ptr<const void> owner) {
  bytes_ = bytes;
  owner_ = std::move(owner);
  record_ = std::move(facts);
  record_.bytes = static_cast<std::uint64_t>(bytes.size());
  active_ = true;
}

void JobRecorder::cancel() {
  active_ = false;
  bytes_.clear();
  owner_.reset();
}

void JobRecorder::addReply(const QString& decimal) {
  if (!active_ || decimal.isEmpty()) return;
  if (!record_.replies.empty()) record_.replies += ' ';
  record_.replies += decimal.toStdString();
}

int JobRecorder::finish(bool complete, const QString& reason, qint64 acknowledged, QString* problem) {
  if (!active_) return 0;
  active_ = false;
  record_.complete = complete;
  record_.reason = complete ? std::string() : reason.toStdString();
  record_.acknowledged = static_cast<std::uint64_t>(std::max<qint64>(acknowledged, 0));
  const QByteArray bytes = std::exchange(bytes_, QByteArray());
  const std::shared_ptr<const void> owner = std::exchange(owner_, nullptr);
  try {
    joblog::JobLog log(folder());
    return log.append(record_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).id;
  } catch (const joblog::JobLogError& e) {
    if (problem) *problem = QString::fromStdString(e.what());
    return 0;
  }
}

std::filesystem::path JobRecorder::folder() const {
  return folder_.empty() ? joblog::JobLog::default_folder() : folder_;
}

}  // namespace karvel
