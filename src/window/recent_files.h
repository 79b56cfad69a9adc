#pragma once
// The settings files opened or saved last, newest first, kept in the
// application's QSettings so that they outlive the window.

#include <QStringList>

namespace karvel {

class RecentFiles {
 public:
  static constexpr int max_entries = 8;

  QStringList paths() const;
  // Puts `path` first, once, and drops the oldest beyond the limit.
  void add(const QString& path);
  void remove(const QString& path);
};

}  // namespace karvel
