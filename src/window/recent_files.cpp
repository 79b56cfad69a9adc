#include "window/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace karvel {
namespace {

const QString key = QStringLiteral("files/recent");

}  // namespace

QStringList RecentFiles::paths() const { return QSettings().value(key).toStringList(); }

void RecentFiles::add(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList list = paths();
  list.removeAll(full);
  list.prepend(full);
  while (list.size() > max_entries) list.removeLast();
  QSettings().setValue(key, list);
}

void RecentFiles::remove(const QString& path) {
  QStringList list = paths();
  list.removeAll(QFileInfo(path).absoluteFilePath());
  QSettings().setValue(key, list);
}

}  // namespace karvel
