#pragma once
// The data sources beside CSV for --data (spreadsheets, SQLite,
// PostgreSQL; see src/sources). karvel links none of their libraries,
// whose loading would slow the start of every command: it hands the
// command line to karvel-raster, which does (listed_source_handoff.cpp),
// at the point where the source is first opened, before anything is
// written or sent. The tools that link them open it here
// (listed_source_here.cpp).

#include "cli/merge_commands.h"
#include "error/result.h"
#include "merge/record_source.h"

namespace karvel::cli {

// Whether --data names a source beside CSV, or --sheet or --query is given
// (which a CSV file refuses).
bool is_listed_source(const DataOptions& options);

// The source at its first record: opened on the first call (a misused
// --sheet or --query refused first), read again from the start on each
// later one with the same rows. Lives as long as the tool.
Result<RecordSource*> listed_source(const DataOptions& options);

}  // namespace karvel::cli
