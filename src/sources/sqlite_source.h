#pragma once
// The rows of a query on an SQLite database file, stepped one at a time.
// The file is opened read-only and the connection made query-only, so a
// query that would write is refused by SQLite itself, with its message.
// The header is the result's column names (they name the controls, so
// "SELECT name AS \"msg[0]\" ..."); rows are counted from 1, the header
// stands on none. Integers and text come as stored, a real in its shortest
// form, NULL as "". A blob is refused: it is no text to type.

#include <memory>
#include <string>

#include "error/result.h"
#include "merge/record_source.h"

namespace karvel::sources {

Result<std::unique_ptr<RecordSource>> open_sqlite(const std::string& path, const std::string& query);

}  // namespace karvel::sources
