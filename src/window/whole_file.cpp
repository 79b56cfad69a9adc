#include "window/whole_file.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSaveFile>

namespace karvel {

QString readWholeFile(const QString& path, std::string& bytes, std::uint64_t largest) {
  const QString shown = QDir::toNativeSeparators(path);
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    // One byte past the limit tells a file at the limit from a larger one,
    // whatever its size said when it was opened.
    const auto most = static_cast<qint64>(largest);
    QByteArray read = file.read(most + 1);
    if (file.error() == QFileDevice::NoError) {
      if (read.size() > most) {
        return QObject::tr("cannot read %1: larger than %2 MiB").arg(shown).arg(largest >> 20);
      }
      bytes = read.toStdString();
      return {};
    }
  }
  return QObject::tr("cannot read %1: %2").arg(shown, file.errorString());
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
