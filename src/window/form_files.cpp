#include "window/form_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "files/settings_file.h"
#include "window/file_dialogs.h"
#include "window/form_history.h"
#include "window/whole_file.h"

namespace karvel {
namespace {

const QString settings_filter = QStringLiteral("Text files (*.txt *.TXT);;All files (*)");

}  // namespace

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

bool FormFiles::isModified() const { return !(take_snapshot(form_, &unmodified_) == unmodified_); }

void FormFiles::refreshMark() {
  const QString name = path_.isEmpty() ? tr("untitled") : QFileInfo(path_).fileName();
  const QString shown = isModified() ? tr("%1 (modified)").arg(name) : name;
  if (nameLabel_->text() != shown) nameLabel_->setText(shown);
  nameLabel_->setToolTip(path_.isEmpty() ? shown : QDir::toNativeSeparators(path_));
}

void FormFiles::openWithDialog() {
  const QString path = hooks_.dialogs().openFileName(settings_filter);
  if (!path.isEmpty()) openPath(path);
}

bool FormFiles::openPath(const QString& path) {
  std::string bytes;
  if (QString problem = readWholeFile(path, bytes); !problem.isEmpty()) {
    hooks_.showProblem(problem);
    recent_.remove(path);
    emit recentChanged();
    return false;
  }
  history_.commit();
  restore_settings(form_, bytes);
  hooks_.showForm();
  history_.commit();
  setCurrentFile(path);
  return true;
}

bool FormFiles::save() { return path_.isEmpty() ? saveAs() : writeTo(path_); }

bool FormFiles::saveAs() {
  const QString suggested = path_.isEmpty() ? QStringLiteral("MyInfo.txt") : path_;
  const QString path = hooks_.dialogs().saveFileName(suggested);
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
  recent_.add(path_);
  emit recentChanged();
  markUnmodified();
}

}  // namespace karvel
