// karvel's side of the data sources beside CSV: a misused --sheet or
// --query is refused here, every other case handed to karvel-raster.

#include "cli/listed_source.h"
#include "cli/tool_handoff.h"
#include "sources/source_kind.h"

namespace karvel::cli {

bool is_listed_source(const DataOptions& options) {
  return sources::source_kind(options.file) != sources::SourceKind::csv || !options.sheet.empty() ||
         !options.query.empty();
}

Result<RecordSource*> listed_source(const DataOptions& options) {
  if (Result<void> checked = sources::check_request({options.file, options.sheet, options.query}); !checked) {
    return checked.error();
  }
  hand_to_tool("karvel-raster", "data sources beside CSV");
  return Error{ErrorKind::cannot_open, "data source '" + sources::shown_source_name(options.file) + "' was not read: nothing written"};
}

}  // namespace karvel::cli
