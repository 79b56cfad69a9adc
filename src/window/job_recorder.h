#pragma once
// Follows the job the window has on its way to the printer: its record goes
// into the job log "on its way" before its first byte (where it goes, what
// it holds), and is completed under the same number once it ends, with what
// the printer answered meanwhile and how it ended. A window that dies with
// a job on its way leaves the record to read as interrupted, "may have
// printed"; the next window says so when it starts.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "joblog/job_facts.h"
#include "joblog/job_log.h"

namespace karvel {

class JobRecorder {
 public:
  // The log lives in `folder`; empty: the user's state folder, looked up
  // when a job ends.
  explicit JobRecorder(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

  // A job is about to go to `target`; `facts` names its tickets and
  // serials. Its record goes into the log now, on its way, before the
  // caller sends the first byte. `owner` keeps the bytes of an array made
  // with QByteArray::fromRawData alive until the job is logged, so the log
  // needs no copy of its own. Returns the job's number, or 0 when the log
  // could not take it (finish then says why, and logs nothing).
  int start(const QByteArray& bytes, joblog::JobFacts facts, joblog::JobTarget target,
            std::shared_ptr<const void> owner = {});
  // The job never left: its record ends "not sent", never left on its way.
  void cancel();
  bool active() const { return active_; }
  // The record of the job on its way, as it would be logged now (its
  // number once it is on record).
  joblog::JobRecord current() const;

  // A reply that arrived while the job was on its way, as decimal byte values.
  void addReply(const QString& decimal);

  // Logs the job with its outcome. Returns the logged record's number, or 0
  // with `problem` saying why the log could not be written.
  int finish(JobOutcome outcome, const QString& reason, qint64 acknowledged, QString* problem);

  std::filesystem::path folder() const;

  // The jobs a process that has ended left on their way (a window killed,
  // a `karvel send` cut off), each said once: its record is ended as
  // interrupted. One line per job: "job 12 to 127.0.0.1:9100 was
  // interrupted and may have printed (slot 0 500 to 510; records 3 to 3)".
  QStringList settleInterrupted() const;

 private:
  std::filesystem::path folder_;
  QByteArray bytes_;
  std::shared_ptr<const void> owner_;
  joblog::JobFacts facts_;
  joblog::JobTarget target_;
  std::string replies_;
  bool active_ = false;
  joblog::OpenJob onRecord_;      // the job's record on its way
  std::optional<QString> notLogged_;  // why the log could not take the job
};

}  // namespace karvel
