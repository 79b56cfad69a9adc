#pragma once
// Follows the job the window has on its way to the printer and writes its
// record into the job log once it ends: where it went, what it held, what
// the printer answered meanwhile, and how it ended.

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "joblog/job_facts.h"

namespace karvel {

class JobRecorder {
 public:
  // The log lives in `folder`; empty: the user's state folder, looked up
  // when a job ends.
  explicit JobRecorder(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

  // A job is about to go to `target`; `facts` names its tickets and
  // serials. `owner` keeps the bytes of an array made with
  // QByteArray::fromRawData alive until the job is logged, so the log needs
  // no copy of its own.
  void start(const QByteArray& bytes, joblog::JobFacts facts, joblog::JobTarget target,
             std::shared_ptr<const void> owner = {});
  // The job never left (no connection): nothing is logged.
  void cancel();
  bool active() const { return active_; }
  // The record of the job on its way, as it would be logged now.
  joblog::JobRecord current() const;

  // A reply that arrived while the job was on its way, as decimal byte values.
  void addReply(const QString& decimal);

  // Logs the job. Returns the logged record's number, or 0 with `problem`
  // saying why the log could not be written.
  int finish(bool complete, const QString& reason, qint64 acknowledged, QString* problem);

  std::filesystem::path folder() const;

 private:
  std::filesystem::path folder_;
  QByteArray bytes_;
  std::shared_ptr<const void> owner_;
  joblog::JobFacts facts_;
  joblog::JobTarget target_;
  std::string replies_;
  bool active_ = false;
};

}  // namespace karvel
