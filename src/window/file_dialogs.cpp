#include "window/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace karvel {
namespace {

// Each kind of file is looked for where the last one of its kind was
// found: graphics in one folder, settings files in another.
QString folderKey(const QString& filter) {
  return filter.contains(QStringLiteral("*.bmp")) ? QStringLiteral("folders/graphics")
                                                  : QStringLiteral("folders/settings");
}

QString lastFolder(const QString& key) { return QSettings().value(key).toString(); }

QString remember(const QString& key, const QString& path) {
  if (!path.isEmpty()) QSettings().setValue(key, QFileInfo(path).absolutePath());
  return path;
}

}  // namespace

QString QtFileDialogs::openFileName(const QString& filter) {
  const QString key = folderKey(filter);
  return remember(key, QFileDialog::getOpenFileName(parent_, QString(), lastFolder(key), filter));
}

QString QtFileDialogs::saveFileName(const QString& suggested, const QString& caption) {
  const QString key = folderKey(QString());
  QString start = suggested;
  const QString folder = lastFolder(key);
  if (QFileInfo(suggested).isRelative() && !folder.isEmpty()) start = QDir(folder).filePath(suggested);
  return remember(key, QFileDialog::getSaveFileName(parent_, caption, start));
}

}  // namespace karvel
