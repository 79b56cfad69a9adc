/*
 * Checks run names, tells whether a coordinator holds a run, and builds a run's status JSON from
 * the ledger's summary. A coordinator holds a run through a non-blocking flock on a lock file in a
 * runs folder beside the ledger. In status_json the ledger gives the counts and printers, and the
 * lock gives "running". So a run the ledger marks started, whose coordinator is gone, still reads
 * as not running.
 */
#include "run/run_status.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <ctime>

namespace karvel::run {

namespace fs = std::filesystem;
using nlohmann::json;

Result<void> check_run_name(std::string_view name) {
  // Characters are compared as plain ASCII ranges, so the locale cannot widen the set. The
  // leading-dot rule keeps "." and ".." out as lock file names.
  const bool ok = !name.empty() && name.size() <= 64 && name[0] != '.' &&
                  std::all_of(name.begin(), name.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
                  });
  if (!ok) {
    return Error{ErrorKind::bad_value, "bad run name '" + std::string(name) +
                                           "': letters, digits, '-', '_' and '.', at most 64, not starting with '.'"};
  }
  return {};
}

CoordinatorLock::CoordinatorLock(const fs::path& ledger, std::string_view name, bool exclusive) {
  const fs::path folder = ledger.parent_path() / "runs";
  std::error_code error;
  // A failure here is not reported: the open below then fails, and held_ stays false.
  fs::create_directories(folder, error);
  const fs::path path = folder / (std::string(name) + ".lock");
  fd_ = posix::FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // LOCK_NB makes the attempt return at once. A shared try fails only while another descriptor
  // holds the lock exclusively, and an exclusive try fails while anyone holds it.
  held_ = fd_.valid() && ::flock(fd_.get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

bool coordinator_running(const fs::path& ledger, std::string_view name) {
  // A lock file that cannot be opened also reads as a running coordinator.
  return !CoordinatorLock(ledger, name, false).held();
}

std::string utc_text(std::int64_t ms) {
  if (ms <= 0) return "";
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // Adding 1000 and dropping the first digit pads the milliseconds to three digits: 1042 ms gives
  // 42, then 1042, then "042".
  return std::string(text) + "." + std::to_string(1000 + ms % 1000).substr(1) + "Z";
}

json summary_json(const RunSummary& s, bool running) {
  json counts = json::object();
  for (TicketState state : all_states) counts[std::string(state_key(state))] = s.count(state);
  json doubt = json::array();
  for (const TicketRange& r : s.in_doubt) doubt.push_back({{"first", r.first}, {"last", r.last}});
  json printers = json::array();
  for (const PrinterRow& p : s.printers) {
    printers.push_back({{"printer", p.index},
                        {"address", p.address},
                        {"blocks", p.blocks},
                        {"tickets", p.tickets},
                        {"failures", p.failures},
                        {"dropped", p.dropped},
                        {"reason", p.reason},
                        {"last_outcome", p.last_outcome},
                        {"last_time", utc_text(p.last_ms)}});
  }
  return json{{"name", s.run.spec.name},  {"tickets", s.run.spec.tickets},
              {"block", s.run.spec.block_size}, {"state", s.run.state},
              {"running", running},       {"stop_requested", s.run.stop_requested},
              {"created", utc_text(s.run.created_ms)}, {"counts", counts},
              {"reprints", s.reprints},   {"in_doubt", doubt},
              {"printers", printers}};
}

Result<json> status_json(Ledger& ledger, const fs::path& path, std::string_view name) {
  const Result<RunSummary> s = ledger.summary(name);
  if (!s) return s.error();
  return summary_json(*s, coordinator_running(path, name));
}

Result<json> all_status_json(Ledger& ledger, const fs::path& path) {
  const Result<std::vector<RunInfo>> runs = ledger.runs();
  if (!runs) return runs.error();
  json all = json::array();
  for (const RunInfo& info : *runs) {
    Result<json> one = status_json(ledger, path, info.spec.name);
    // One run's failure ends the whole list with that run's error.
    if (!one) return one.error();
    all.push_back(std::move(*one));
  }
  return all;
}

}  // namespace karvel::run
