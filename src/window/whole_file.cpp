#include "window/whole_file.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSaveFile>

namespace karvel {

QString readWholeFile(const QString& path, std::string& bytes) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    QByteArray read = file.readAll();
    if (file.error() == QFileDevice::NoError) {
      bytes = read.toStdString();
      return {};
    }
  }
  return QObject::tr("cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
}

QString writeWholeFile(const QString& path, std::string_view bytes) {
  QSaveFile file(path);
  // Unbuffered, so that a write the disk refuses fails here, not unseen in commit.
  const auto size = static_cast<qint64>(bytes.size());
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes.data(), size) == size &&
      file.commit()) {
    return {};
  }
  return QObject::tr("not saved: %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
}

}  // namespace karvel
