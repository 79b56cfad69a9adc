#include "window/whole_file.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSaveFile>
#include <array>

namespace karvel {

QString readWholeFile(const QString& path, std::string& bytes, std::uint64_t largest) {
  const QString shown = QDir::toNativeSeparators(path);
  const auto tooLarge = [&] { return QObject::tr("cannot read %1: larger than %2 MiB").arg(shown).arg(largest >> 20); };
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    // A regular file's size sizes the buffer; the bound is kept on the
    // bytes read, which a file that grows or a device may make more.
    const qint64 size = file.size();
    if (size > 0 && static_cast<std::uint64_t>(size) > largest) return tooLarge();
    std::string read;
    if (size > 0) read.reserve(static_cast<std::size_t>(size));
    std::array<char, 64 * 1024> chunk;
    for (;;) {
      const qint64 n = file.read(chunk.data(), static_cast<qint64>(chunk.size()));
      if (n < 0) break;
      if (n == 0) {
        if (file.error() != QFileDevice::NoError) break;
        bytes = std::move(read);
        return {};
      }
      read.append(chunk.data(), static_cast<std::size_t>(n));
      if (read.size() > largest) return tooLarge();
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
