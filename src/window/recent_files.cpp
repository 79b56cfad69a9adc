/*
 * Keeps a newest-first list of absolute file paths in QSettings under one key, and a map from each
 * path to its stock under a second key. Every change to the list rewrites the map through
 * keepStocks, so the map holds only paths still listed. add and remove read the list through
 * paths(), edit it, write it back, then prune the map. stockOf checks the list before the map, so
 * a leftover entry for an unlisted path is never returned.
 */
#include "window/recent_files.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>

namespace karvel {
namespace {

const QString key = QStringLiteral("files/recent");
// Each recent file's stock, by the file's full path.
const QString stocksKey = QStringLiteral("files/recentStocks");

// Only the files still on the list keep a stock.
void keepStocks(QSettings& settings, const QStringList& list, QVariantMap stocks) {
  // The iterator is advanced only inside the loop body, because erase hands back the entry after
  // the one removed.
  for (auto it = stocks.begin(); it != stocks.end();) {
    it = list.contains(it.key()) ? std::next(it) : stocks.erase(it);
  }
  settings.setValue(stocksKey, stocks);
}

}  // namespace

QStringList RecentFiles::paths() const { return QSettings().value(key).toStringList(); }

void RecentFiles::add(const QString& path, const QString& stock) {
  // Made absolute so that "a.kvs" and "./a.kvs" typed in the same folder match one entry.
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList list = paths();
  // Removing before prepending keeps each path once: the list [b, a, c] with a added becomes [a,
  // b, c].
  list.removeAll(full);
  list.prepend(full);
  while (list.size() > max_entries) list.removeLast();
  QSettings settings;
  settings.setValue(key, list);
  QVariantMap stocks = settings.value(stocksKey).toMap();
  // Overwrites any earlier stock for the path; an empty stock is stored as an entry too.
  stocks.insert(full, stock);
  keepStocks(settings, list, std::move(stocks));
}

void RecentFiles::remove(const QString& path) {
  QStringList list = paths();
  list.removeAll(QFileInfo(path).absoluteFilePath());
  QSettings settings;
  settings.setValue(key, list);
  keepStocks(settings, list, settings.value(stocksKey).toMap());
}

std::optional<QString> RecentFiles::stockOf(const QString& path) const {
  const QString full = QFileInfo(path).absoluteFilePath();
  QSettings settings;
  // A path off the list gets nullopt, even if the map still holds an entry for it.
  if (!settings.value(key).toStringList().contains(full)) return std::nullopt;
  const QVariantMap stocks = settings.value(stocksKey).toMap();
  const auto found = stocks.constFind(full);
  // A listed path with no map entry gets an empty string, not nullopt.
  return found == stocks.constEnd() ? QString() : found->toString();
}

}  // namespace karvel
