#pragma once
// A merge's data source, named by what it is: a CSV file, an OpenDocument
// (.ods) or Office Open XML (.xlsx) spreadsheet and one of its sheets, an
// SQLite database file (.sqlite, .sqlite3, .db) or a PostgreSQL server
// (postgresql://…) and a query on it. Every kind gives merge records
// (merge/record_source.h) whose header names the controls as a CSV
// header does, read as they are used: one record held at a time. The
// databases are only ever read.

#include <memory>
#include <string>
#include <string_view>

#include "error/result.h"
#include "merge/record_source.h"
#include "sources/source_kind.h"

namespace karvel::sources {

// The source opened, at its header. A fault in opening it (a file that
// cannot be read, a sheet it does not hold, a server that cannot be
// reached, a query the database refuses) reads as a message after the
// source's label ("data source 'x.ods' has no sheet 'B' ...").
Result<std::unique_ptr<RecordSource>> open_source(const SourceRequest& request);

// How messages name the source: "data file 'x.csv'" (as ever for CSV),
// "data source 'x.ods'", "data source 'x.db'".
std::string source_label(const SourceRequest& request);

}  // namespace karvel::sources
