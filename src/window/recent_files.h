#pragma once
// The settings files opened or saved last, newest first, kept in the
// application's QSettings so that they outlive the window. Beside each the
// name of the stock it was opened or saved with: the settings file has no
// place for it, so it is kept here, never in the file.

#include <QString>
#include <QStringList>
#include <optional>

namespace karvel {

class RecentFiles {
 public:
  static constexpr int max_entries = 8;

  QStringList paths() const;
  // Puts `path` first, once, with the stock it goes with (empty: none),
  // and drops the oldest beyond the limit.
  void add(const QString& path, const QString& stock = QString());
  void remove(const QString& path);
  // The stock `path` was last opened or saved with; nothing for a file
  // not on the list.
  std::optional<QString> stockOf(const QString& path) const;
};

}  // namespace karvel
