#pragma once
// The ledger of numbered runs: where every ticket of a run stands, kept in
// an SQLite database (WAL) that survives any crash of the process writing
// it. One row per block of consecutive tickets in one state, never one per
// ticket: a run of 100,000 tickets costs a few thousand rows.
//
// Each change is one transaction, committed before the bytes it describes
// go out (a block claimed: on its way) or as soon as their outcome is known
// (printed; or split by what the printer acknowledged), so whatever moment
// the writer dies at, a ticket the ledger has not yet sent was never sent,
// and one that may have gone is on its way, printed or in doubt, never
// free to be sent again.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"
#include "run/ranges.h"

struct sqlite3;

namespace karvel::run {

enum class TicketState { not_sent, on_its_way, printed, in_doubt, void_ticket };
inline constexpr std::array all_states{TicketState::not_sent, TicketState::on_its_way, TicketState::printed,
                                       TicketState::in_doubt, TicketState::void_ticket};
// "not yet sent", "on its way", "printed", "in doubt", "void".
std::string_view state_words(TicketState state);
// As stored and as JSON keys: "not_sent", "on_its_way", "printed", "in_doubt", "void".
std::string_view state_key(TicketState state);

struct RunSpec {
  std::string name;
  std::string inputs;  // how to make the tickets again (JSON, the command line's business)
  std::uint64_t tickets = 0;
  std::uint64_t fingerprint = 0;
  std::uint64_t block_size = 1;
  int max_failures = 3;
  std::vector<std::string> printers;  // "ADDRESS:PORT" or "queue:NAME", in order
};

struct RunInfo {
  RunSpec spec;
  std::string state;  // "started", "stopped", "ended", "stalled"
  bool stop_requested = false;
  std::int64_t created_ms = 0;
};

// A block claimed by a printer: its tickets are on their way.
struct Block {
  std::int64_t id = 0;
  TicketRange range;
  int printer = 0;
  bool reprint = false;
};

struct BlockRow {
  std::int64_t id = 0;
  TicketRange range;
  TicketState state = TicketState::not_sent;
  int printer = -1;  // -1: none
  bool reprint = false;
  std::int64_t started_ms = 0;  // when it went out (0: never)
  std::int64_t ended_ms = 0;
  std::string note;
};

struct PrinterRow {
  int index = 0;
  std::string address;
  int failures = 0;  // one after another, since its last block printed
  bool dropped = false;
  std::string reason;        // why it was dropped
  std::string last_outcome;  // one line
  std::int64_t last_ms = 0;
  // From the blocks: printed by it.
  std::uint64_t blocks = 0;
  std::uint64_t tickets = 0;
};

struct RunSummary {
  RunInfo run;
  std::array<std::uint64_t, all_states.size()> counts{};  // tickets per state, as all_states
  std::uint64_t reprints = 0;  // tickets to be printed again after a void
  std::vector<PrinterRow> printers;
  std::vector<TicketRange> in_doubt;
  std::uint64_t count(TicketState state) const { return counts[static_cast<std::size_t>(state)]; }
};

// What the operator found at the printer for tickets in doubt.
struct Resolution {
  std::vector<TicketRange> printed;
  std::vector<TicketRange> not_printed;
  std::vector<TicketRange> voided;  // in doubt or printed: printed again as reprints
};

class Ledger {
 public:
  // Opens (creating) the database at `path`, its folder made if missing.
  static Result<std::unique_ptr<Ledger>> open(const std::filesystem::path& path);
  ~Ledger();
  Ledger(const Ledger&) = delete;
  Ledger& operator=(const Ledger&) = delete;

  // The default database: runs.db in the user's state folder.
  static std::filesystem::path default_path();

  // A new run, every ticket not yet sent. Fails (bad_value) for a name in use.
  Result<void> create_run(const RunSpec& spec, std::int64_t now_ms);
  Result<RunInfo> run(std::string_view name);
  Result<std::vector<RunInfo>> runs();
  Result<void> set_state(std::string_view name, std::string_view state);
  Result<void> request_stop(std::string_view name, bool stop);
  // Replaces the run's printers (a resume may name others); the rows of
  // printers kept by address keep their history.
  Result<void> set_printers(std::string_view name, const std::vector<std::string>& printers);

  // Takes the first `most` tickets not yet sent (reprints among them kept
  // to rows of their own) for `printer`: on their way once this returns.
  Result<std::optional<Block>> claim(std::string_view name, int printer, std::uint64_t most, std::int64_t now_ms);
  // The block's outcome, with its printer's row (when given) in the same
  // transaction.
  Result<void> printed(std::int64_t block, std::int64_t now_ms, const PrinterRow* printer = nullptr);
  // The block failed: tickets before `untouched` are in doubt, it and the
  // ones after it are not yet sent again.
  Result<void> failed(std::int64_t block, std::uint64_t untouched, std::int64_t now_ms, std::string_view note,
                      const PrinterRow* printer = nullptr);
  // Blocks left on their way by a coordinator that is gone: in doubt, as
  // it may have sent them. Returns their tickets.
  Result<std::uint64_t> settle_on_its_way(std::string_view name, std::int64_t now_ms);
  Result<void> printer_outcome(std::string_view name, const PrinterRow& printer);

  Result<void> resolve(std::string_view name, const Resolution& resolution, std::int64_t now_ms);

  Result<std::vector<BlockRow>> blocks(std::string_view name);
  Result<RunSummary> summary(std::string_view name);

 private:
  explicit Ledger(sqlite3* db) : db_(db) {}
  Result<void> write_printer(std::string_view name, const PrinterRow& printer);
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace karvel::run
