#pragma once
// What a merge's data source is, by its name alone: a CSV file, an
// OpenDocument (.ods) or Office Open XML (.xlsx) spreadsheet, an SQLite
// database file (.sqlite, .sqlite3, .db) or a PostgreSQL server
// (postgresql://…). Inline, so that a tool which hands the other kinds to
// another tool can tell them apart without linking their readers.

#include <string>
#include <string_view>

#include "error/result.h"

namespace karvel::sources {

enum class SourceKind { csv, ods, xlsx, sqlite, postgresql };

struct SourceRequest {
  std::string name;   // a file, or a postgresql:// URI
  std::string sheet;  // a spreadsheet's sheet; empty: the first
  std::string query;  // a database's query
};

namespace source_kind_detail {
inline bool ends_with(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != ending[i]) return false;
  }
  return true;
}
}  // namespace source_kind_detail

// By the name's ending (any case) or scheme; CSV for every other name.
inline SourceKind source_kind(std::string_view name) {
  using source_kind_detail::ends_with;
  if (name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0) return SourceKind::postgresql;
  if (ends_with(name, ".ods")) return SourceKind::ods;
  if (ends_with(name, ".xlsx")) return SourceKind::xlsx;
  if (ends_with(name, ".sqlite") || ends_with(name, ".sqlite3") || ends_with(name, ".db")) return SourceKind::sqlite;
  return SourceKind::csv;
}

// The name as messages show it: a PostgreSQL URI's password (which is
// refused, never used) replaced by "***", so no message repeats it.
inline std::string shown_source_name(std::string_view name) {
  std::string shown(name);
  if (source_kind(name) != SourceKind::postgresql) return shown;
  const std::size_t authority = shown.find("://") + 3;
  const std::size_t at = shown.find('@', authority);
  const std::size_t end = shown.find_first_of("/?", authority);
  if (at != std::string::npos && (end == std::string::npos || at < end)) {
    const std::size_t colon = shown.find(':', authority);
    if (colon != std::string::npos && colon < at) shown.replace(colon + 1, at - colon - 1, "***");
  }
  for (std::size_t key = shown.find("password="); key != std::string::npos; key = shown.find("password=", key + 1)) {
    if (key > 0 && shown[key - 1] != '?' && shown[key - 1] != '&') continue;
    const std::size_t value = key + 9;
    const std::size_t value_end = shown.find('&', value);
    shown.replace(value, (value_end == std::string::npos ? shown.size() : value_end) - value, "***");
  }
  return shown;
}

inline bool is_database(SourceKind kind) { return kind == SourceKind::sqlite || kind == SourceKind::postgresql; }
inline bool is_spreadsheet(SourceKind kind) { return kind == SourceKind::ods || kind == SourceKind::xlsx; }

// A sheet given for a source without sheets, a query for one without
// queries, or none for a database: the fault naming the option.
inline Result<void> check_request(const SourceRequest& request) {
  const SourceKind kind = source_kind(request.name);
  const std::string name = shown_source_name(request.name);
  if (!request.sheet.empty() && !is_spreadsheet(kind)) {
    return Error{ErrorKind::bad_value,
                 "--sheet names a sheet of a spreadsheet (.ods, .xlsx), and '" + name + "' is none"};
  }
  if (!request.query.empty() && !is_database(kind)) {
    return Error{ErrorKind::bad_value,
                 "--query is run on a database (.sqlite, .db, postgresql://), and '" + name + "' is none"};
  }
  if (request.query.empty() && is_database(kind)) {
    return Error{ErrorKind::bad_value, "'" + name + "' is a database: give the rows to merge with --query"};
  }
  return {};
}

}  // namespace karvel::sources
