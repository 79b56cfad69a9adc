#include "window/job_recorder.h"

#include <algorithm>
#include <utility>

#include "joblog/job_log.h"

namespace karvel {

void JobRecorder::start(const QByteArray& bytes, joblog::JobFacts facts, joblog::JobTarget target,
                        std::shared_ptr<const void> owner) {
  bytes_ = bytes;
  owner_ = std::move(owner);
  facts_ = std::move(facts);
  target_ = std::move(target);
  replies_.clear();
  active_ = true;
}

joblog::JobRecord JobRecorder::current() const {
  return joblog::job_record(facts_, static_cast<std::uint64_t>(bytes_.size()), target_, {false, {}, 0, replies_});
}

void JobRecorder::cancel() {
  active_ = false;
  bytes_.clear();
  owner_.reset();
}

void JobRecorder::addReply(const QString& decimal) {
  if (!active_ || decimal.isEmpty()) return;
  if (!replies_.empty()) replies_ += ' ';
  replies_ += decimal.toStdString();
}

int JobRecorder::finish(bool complete, const QString& reason, qint64 acknowledged, QString* problem) {
  if (!active_) return 0;
  active_ = false;
  const QByteArray bytes = std::exchange(bytes_, QByteArray());
  const std::shared_ptr<const void> owner = std::exchange(owner_, nullptr);
  const joblog::JobRecord record = joblog::job_record(
      facts_, static_cast<std::uint64_t>(bytes.size()), target_,
      {complete, reason.toStdString(), static_cast<std::uint64_t>(std::max<qint64>(acknowledged, 0)), replies_});
  const Result<joblog::JobRecord> logged = joblog::JobLog(folder()).append(
      record, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!logged) {
    if (problem) *problem = QString::fromStdString(logged.error().message);
    return 0;
  }
  return logged->id;
}

std::filesystem::path JobRecorder::folder() const {
  return folder_.empty() ? joblog::JobLog::default_folder() : folder_;
}

}  // namespace karvel
