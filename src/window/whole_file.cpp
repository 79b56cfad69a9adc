#include "window/whole_file.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSaveFile>

#include "files/file_read.h"

namespace karvel {

Result<std::string> readWholeFile(const QString& path, std::uint64_t largest) {
  return read_bounded_file(QFile::encodeName(path).toStdString(), QDir::toNativeSeparators(path).toStdString(),
                           largest);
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
