#pragma once
// The rows of a query on a PostgreSQL server, taken one at a time as the
// server sends them (libpq's single-row mode). The query runs in a READ
// ONLY transaction, so one that would write is refused by the server, with
// its message; it goes as one statement of the extended protocol, which
// takes no second one. The connection is what libpq makes of the URI: the
// password comes through libpq's own ways (the password file, a service
// file, the environment), never in the URI, which is refused with one.
// The header is the result's column names; rows are counted from 1.
// Values come as the server writes them, a boolean as "TRUE"/"FALSE", a
// timestamp with "T" between date and time, a float in its shortest form,
// NULL as ""; bytea is refused. A server that goes away mid-result is a
// fault naming the row it stopped at.

#include <memory>
#include <string>

#include "error/result.h"
#include "merge/record_source.h"

namespace karvel::sources {

// Whether `uri` holds a password: such a URI is refused before connecting.
bool holds_password(const std::string& uri);

Result<std::unique_ptr<RecordSource>> open_postgresql(const std::string& uri, const std::string& query);

}  // namespace karvel::sources
