#include "window/form_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "files/settings_file.h"
#include "window/file_dialogs.h"
#include "window/form_history.h"
#include "window/whole_file.h"
#include "files/input_limits.h"

namespace karvel {
FormFiles::FormFiles(Form& form, FormHistory& history, QLabel* nameLabel, Hooks hooks, QObject* parent)
    : QObject(parent), form_(form), history_(history), nameLabel_(nameLabel), hooks_(std::move(hooks)) {
  markRefresh_.setSingleShot(true);
  markRefresh_.setInterval(0);
  connect(&markRefresh_, &QTimer::timeout, this, &FormFiles::refreshMark);
  markUnmodified();
}

void FormFiles::markUnmodified() {
  unmodified_ = take_snapshot(form_, &history_.current());
  refreshMark();
}

// Only what the file holds: copies, increments and the printer address
// are the session's (the recovery file keeps them), and a Save would write
// the same file with or without them.
bool FormFiles::isModified() const {
  return !unmodified_ || !same_settings_file(take_snapshot(form_, &*unmodified_), *unmodified_);
}

QString FormFiles::documentName() const { return path_.isEmpty() ? tr("untitled") : QFileInfo(path_).fileName(); }

void FormFiles::refreshMark() {
  const QString name = documentName();
  const QString shown = isModified() ? tr("%1 (modified)").arg(name) : name;
  if (nameLabel_->text() != shown) nameLabel_->setText(shown);
  nameLabel_->setToolTip(path_.isEmpty() ? shown : QDir::toNativeSeparators(path_));
}

bool FormFiles::settleUnsavedChanges() {
  if (!isModified()) return true;
  switch (question_ ? question_(documentName()) : UnsavedChoice::cancel) {
    case UnsavedChoice::save: return save();  // a save cancelled or failed keeps the form
    case UnsavedChoice::discard: return true;
    case UnsavedChoice::cancel: return false;
  }
  return false;
}

// Asked before the dialog: a form kept needs no file chosen.
void FormFiles::openWithDialog() {
  if (!settleUnsavedChanges()) return;
  const QString path = hooks_.dialogs().openFileName(settingsFileFilter());
  if (path.isEmpty()) return;
  if (std::optional<std::string> bytes = read(path)) load(path, *bytes);
}

// A file that is gone is named without a question first; the file is read
// again after the question, since saving may have written it.
bool FormFiles::openPath(const QString& path) {
  if (!read(path) || !settleUnsavedChanges()) return false;
  const std::optional<std::string> bytes = read(path);
  if (!bytes) return false;
  load(path, *bytes);
  return true;
}

std::optional<std::string> FormFiles::read(const QString& path) {
  Result<std::string> bytes = readWholeFile(path, largest_form_file);
  if (!bytes) {
    hooks_.showProblem(QString::fromStdString(bytes.error().message));
    recent_.remove(path);
    emit recentChanged();
    return std::nullopt;
  }
  return std::move(bytes).value();
}

void FormFiles::load(const QString& path, const std::string& bytes) {
  history_.commit();
  restore_settings(form_, bytes);
  hooks_.showForm();
  history_.commit();
  recallStock(path);
  setCurrentFile(path);
}

void FormFiles::recallStock(const QString& path) {
  if (const std::optional<QString> stock = recent_.stockOf(path)) emit stockRecalled(*stock);
}

bool FormFiles::save() { return path_.isEmpty() ? saveAs() : writeTo(path_); }

bool FormFiles::saveAs() {
  const QString suggested = path_.isEmpty() ? QStringLiteral("MyInfo.txt") : path_;
  const QString path = hooks_.dialogs().saveFileName(suggested, settingsSaveCaption());
  return !path.isEmpty() && writeTo(path);
}

bool FormFiles::writeTo(const QString& path) {
  if (QString problem = writeWholeFile(path, settings_text(form_)); !problem.isEmpty()) {
    hooks_.showProblem(problem);
    return false;
  }
  setCurrentFile(path);
  return true;
}

void FormFiles::setCurrentFile(const QString& path) {
  path_ = QFileInfo(path).absoluteFilePath();
  recent_.add(path_, hooks_.stockName ? hooks_.stockName() : QString());
  emit recentChanged();
  markUnmodified();
  emit currentFileChanged();
}

void FormFiles::takeRecovered(const QString& path, bool unsaved) {
  path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  if (unsaved) {
    unmodified_.reset();
  } else {
    unmodified_ = take_snapshot(form_, &history_.current());
  }
  refreshMark();
}

}  // namespace karvel
