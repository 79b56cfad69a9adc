// The data sources beside CSV opened in this tool, each read once and kept
// for its second reading (sources/spooled_source.h).

#include <map>
#include <memory>
#include <tuple>

#include "cli/listed_source.h"
#include "sources/data_source.h"
#include "sources/spooled_source.h"

namespace karvel::cli {
namespace {

using SourceKey = std::tuple<std::string, std::string, std::string>;
// Each source opened in this tool is kept here until the tool ends, keyed by file, sheet and query
// together, so the pointer handed out stays valid for every later caller.
std::map<SourceKey, std::unique_ptr<sources::SpooledSource>> opened;

}  // namespace

bool is_listed_source(const DataOptions& options) {
  return sources::source_kind(options.file) != sources::SourceKind::csv || !options.sheet.empty() ||
         !options.query.empty();
}

Result<RecordSource*> listed_source(const DataOptions& options) {
  const SourceKey key{options.file, options.sheet, options.query};
  // A second request for the same file, sheet and query opens nothing new: the kept source is
  // wound back to its first record, and a restart that fails is returned as the error.
  if (auto known = opened.find(key); known != opened.end()) {
    if (Result<void> restarted = known->second->restart(); !restarted) return restarted.error();
    return static_cast<RecordSource*>(known->second.get());
  }
  const sources::SourceRequest request{options.file, options.sheet, options.query};
  // The request is checked before any source is opened, so a misused --sheet or --query is refused
  // before a source library reads anything.
  if (Result<void> checked = sources::check_request(request); !checked) return checked.error();
  Result<std::unique_ptr<RecordSource>> source = sources::open_source(request);
  if (!source) return source.error();
  // Only a source that opened is kept; a failed check or open leaves no entry, so the next call
  // tries again from the start.
  auto& kept = opened[key] = std::make_unique<sources::SpooledSource>(std::move(*source));
  return static_cast<RecordSource*>(kept.get());
}

}  // namespace karvel::cli
