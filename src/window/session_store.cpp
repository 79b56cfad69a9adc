/*
 * Writes the form to session.kvs on a single-shot timer that every change restarts. At start-up
 * the previous session.kvs becomes last-session.kvs and is read back. start must run first:
 * noteChange does nothing until it has.
 */
#include "window/session_store.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "window/form_files.h"
#include "files/input_limits.h"
#include "files/session_file.h"
#include "window/whole_file.h"

namespace karvel {

SessionStore::SessionStore(Form& form, FormFiles& files, QObject* parent)
    : QObject(parent), form_(form), files_(files) {
  writeDelay_.setSingleShot(true);
  writeDelay_.setInterval(write_delay_ms);
  connect(&writeDelay_, &QTimer::timeout, this, &SessionStore::writeNow);
}

QString SessionStore::folder() {
  // An empty KARVEL_STATE_DIR counts as unset.
  const QString override = qEnvironmentVariable("KARVEL_STATE_DIR");
  return override.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) : override;
}

QString SessionStore::sessionPath() const { return QDir(folder()).filePath(QStringLiteral("session.kvs")); }
QString SessionStore::lastSessionPath() const { return QDir(folder()).filePath(QStringLiteral("last-session.kvs")); }

bool SessionStore::start() {
  started_ = true;
  bool offer = false;
  // With no session file, offer stays false; a last-session file left by an earlier start is still
  // read below.
  if (QFile::exists(sessionPath())) {
    if (Result<std::string> bytes = readWholeFile(sessionPath(), largest_form_file)) {
      // A merge that was printing is offered too: what it printed matters.
      if (auto record = decode_session(*bytes)) offer = record->unsaved || record->merge.has_value();
    }
    // Removed first because QFile::rename does not replace an existing file.
    QFile::remove(lastSessionPath());
    QFile::rename(sessionPath(), lastSessionPath());  // offered once: the next start finds no session file
  }
  if (Result<std::string> bytes = readWholeFile(lastSessionPath(), largest_form_file)) {
    if (Result<SessionRecord> record = decode_session(*bytes)) last_ = std::move(record).value();
  }
  // Offered only when the moved file also decodes here as the last session.
  return offer && last_.has_value();
}

void SessionStore::noteChange() {
  if (started_) writeDelay_.start();
}

void SessionStore::flush() {
  // Writes only when a change is still waiting; otherwise the file on disk is already current.
  if (writeDelay_.isActive()) writeNow();
}

bool SessionStore::writeNow() {
  // Stopped first, so an explicit write also cancels a pending one.
  writeDelay_.stop();
  if (!QDir().mkpath(folder())) return false;
  SessionRecord record{take_snapshot(form_), files_.isModified(), files_.currentPath().toStdString()};
  record.stock = stock_;
  if (amend_) amend_(record);
  // writeWholeFile's result is empty on success.
  return writeWholeFile(sessionPath(), encode_session(record)).isEmpty();
}

}  // namespace karvel
