#pragma once
// What a run's status says, the one way every reader says it: `karvel run
// status --json` and `run list --json`, the HTTP interface's GET /runs and
// the window's Print Run. Also the rules a reader needs before it opens
// anything: which names are run names, and whether a coordinator holds
// the run (its lock beside the ledger).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "error/result.h"
#include "posix/file_descriptor.h"
#include "run/ledger.h"

namespace karvel::run {

// Run names become file names (the coordinator's lock): letters, digits,
// '-', '_' and '.', at most 64, not starting with '.'; so a name never
// leads out of the ledger's folder. A bad_value Error saying so otherwise.
Result<void> check_run_name(std::string_view name);

// Held by the one coordinator of a run while it runs (exclusive), or
// tried for a moment by a reader (shared) to see whether one does; the
// system lets it go when the process ends, however it ends.
class CoordinatorLock {
 public:
  CoordinatorLock(const std::filesystem::path& ledger, std::string_view name, bool exclusive);
  bool held() const { return held_; }

 private:
  posix::FileDescriptor fd_;
  bool held_ = false;
};

bool coordinator_running(const std::filesystem::path& ledger, std::string_view name);

// "2026-12-15T00:26:31.042Z"; empty for 0.
std::string utc_text(std::int64_t ms);

// {"name", "tickets", "block", "state", "running", "stop_requested",
//  "created", "counts": {state key: tickets}, "reprints", "in_doubt":
//  [{"first", "last"}], "printers": [{"printer", "address", "blocks",
//  "tickets", "failures", "dropped", "reason", "last_outcome",
//  "last_time"}]}
nlohmann::json summary_json(const RunSummary& summary, bool running);

// The status of run `name` in the ledger at `path`, with whether a
// coordinator holds it.
Result<nlohmann::json> status_json(Ledger& ledger, const std::filesystem::path& path, std::string_view name);
// Every run's status, oldest first.
Result<nlohmann::json> all_status_json(Ledger& ledger, const std::filesystem::path& path);

}  // namespace karvel::run
