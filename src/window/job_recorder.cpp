/*
 * Tracks one outgoing print job against the job log. start opens an on-its-way record before any
 * byte is sent and keeps the bytes, facts, target and owner. addReply gathers printer replies
 * meanwhile. finish or cancel then ends that same record and clears the state, and finish also
 * hands the log the sent bytes. settleInterrupted ends the records a dead process left on their
 * way and returns one line for each.
 */
#include "window/job_recorder.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace karvel {

namespace {

QString utf8(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

}  // namespace

int JobRecorder::start(const QByteArray& bytes, joblog::JobFacts facts, joblog::JobTarget target,
                       std::shared_ptr<const void> owner) {
  bytes_ = bytes;
  owner_ = std::move(owner);
  facts_ = std::move(facts);
  target_ = std::move(target);
  replies_.clear();
  active_ = true;
  // Every field is reset before the log is tried. A failed start still leaves active_ set, with
  // notLogged_ holding the reason for finish to report.
  notLogged_.reset();
  onRecord_ = joblog::OpenJob();
  Result<joblog::OpenJob> started = joblog::JobLog(folder()).start(current());
  if (!started) {
    notLogged_ = QString::fromStdString(started.error().message);
    return 0;
  }
  onRecord_ = std::move(*started);
  return onRecord_.id();
}

joblog::JobRecord JobRecorder::current() const {
  joblog::JobRecord record =
      joblog::job_record(facts_, static_cast<std::uint64_t>(bytes_.size()), target_, {std::nullopt, {}, 0, replies_});
  if (onRecord_.open()) {
    record.id = onRecord_.id();
    record.time = onRecord_.record().time;
    record.state = joblog::JobState::on_its_way;
  }
  return record;
}

void JobRecorder::cancel() {
  if (active_ && onRecord_.open()) {
    joblog::JobRecord record = current();
    record.state = joblog::JobState::not_sent;
    record.outcome = JobOutcome::not_sent;
    record.reason = QCoreApplication::translate("JobRecorder", "nothing was sent").toStdString();
    // A record the log cannot end now reads as interrupted once the window
    // is gone; nothing more can be done for it here.
    [[maybe_unused]] const Result<joblog::JobRecord> ended = joblog::JobLog(folder()).finish(onRecord_, record);
  }
  // This state is cleared whether or not the record could be ended, so a later start begins fresh.
  onRecord_ = joblog::OpenJob();
  active_ = false;
  bytes_.clear();
  owner_.reset();
}

void JobRecorder::addReply(const QString& decimal) {
  if (!active_ || decimal.isEmpty()) return;
  // Replies are joined with single spaces. For example, "6" then "21" gives "6 21".
  if (!replies_.empty()) replies_ += ' ';
  replies_ += decimal.toStdString();
}

int JobRecorder::finish(JobOutcome outcome, const QString& reason, qint64 acknowledged, QString* problem) {
  if (!active_) return 0;
  active_ = false;
  // Each value is taken out with exchange, so the recorder is idle again even if the log write
  // fails. The local owner keeps raw-data bytes alive until finish returns.
  const QByteArray bytes = std::exchange(bytes_, QByteArray());
  const std::shared_ptr<const void> owner = std::exchange(owner_, nullptr);
  joblog::OpenJob job = std::exchange(onRecord_, joblog::OpenJob());
  if (notLogged_) {
    // The log could not take the job before it went: it is not tried again.
    if (problem) *problem = *std::exchange(notLogged_, std::nullopt);
    return 0;
  }
  const joblog::JobRecord record = joblog::job_record(
      facts_, static_cast<std::uint64_t>(bytes.size()), target_,
      {outcome, reason.toStdString(), static_cast<std::uint64_t>(std::max<qint64>(acknowledged, 0)), replies_});
  const Result<joblog::JobRecord> logged = joblog::JobLog(folder()).finish(
      job, record, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!logged) {
    if (problem) *problem = QString::fromStdString(logged.error().message);
    return 0;
  }
  return logged->id;
}

std::filesystem::path JobRecorder::folder() const {
  // The folder is resolved on each call, so an empty folder_ takes the default folder at the
  // moment a job starts or ends, not at construction.
  return folder_.empty() ? joblog::JobLog::default_folder() : folder_;
}

QStringList JobRecorder::settleInterrupted() const {
  joblog::JobLog log(folder());
  QStringList said;
  for (const joblog::JobRecord& job : log.left_on_its_way()) {
    QStringList held;
    for (const joblog::SerialRange& range : job.serials) {
      held << QCoreApplication::translate("JobRecorder", "slot %1 %2 to %3")
                  .arg(range.slot)
                  .arg(utf8(range.first), utf8(range.last));
    }
    if (job.records) {
      held << QCoreApplication::translate("JobRecorder", "records %1 to %2").arg(job.records->first).arg(job.records->last);
    }
    QString line = QCoreApplication::translate("JobRecorder", "job %1 to %2 was interrupted and may have printed")
                       .arg(job.id)
                       .arg(utf8(job.target()));
    if (!held.isEmpty()) line += QStringLiteral(" (%1)").arg(held.join(QStringLiteral("; ")));
    // Said once: the record now says it was interrupted.
    [[maybe_unused]] const Result<void> settled = log.settle(job);
    said << line;
  }
  return said;
}

}  // namespace karvel
