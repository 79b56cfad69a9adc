/*
 * Keeps numbered runs in an SQLite database: a runs row per run, a printers row per place, and
 * blocks rows that each hold a contiguous ticket range in one state. Claiming, recording outcomes
 * and resolving all split and rewrite block rows inside BEGIN IMMEDIATE transactions. A range
 * moves from not sent to on its way, then to printed, in doubt or back to not sent. Every method
 * that touches the database takes mutex_ first, except write_printer, which runs under its
 * caller's lock.
 */
#include "run/ledger.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace karvel::run {

namespace fs = std::filesystem;

namespace {

// blocks.printer holds a printer's place (printers.idx), or NULL when no printer has the block.
// The index serves the claim's search for the lowest not-sent block.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS runs(
  name TEXT PRIMARY KEY, inputs TEXT NOT NULL, tickets INTEGER NOT NULL, fingerprint TEXT NOT NULL,
  block_size INTEGER NOT NULL, max_failures INTEGER NOT NULL, created INTEGER NOT NULL,
  state TEXT NOT NULL, stop INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS printers(
  run TEXT NOT NULL, idx INTEGER NOT NULL, address TEXT NOT NULL, failures INTEGER NOT NULL DEFAULT 0,
  dropped INTEGER NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '', last_outcome TEXT NOT NULL DEFAULT '',
  last_at INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(run, idx));
CREATE TABLE IF NOT EXISTS blocks(
  id INTEGER PRIMARY KEY, run TEXT NOT NULL, first INTEGER NOT NULL, last INTEGER NOT NULL, state TEXT NOT NULL,
  printer INTEGER, reprint INTEGER NOT NULL DEFAULT 0, started INTEGER NOT NULL DEFAULT 0,
  ended INTEGER NOT NULL DEFAULT 0, note TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS blocks_by_state ON blocks(run, state, first);
)sql";

// Every database failure is reported as write_failed, reads included.
Error db_error(sqlite3* db, std::string_view what) {
  return Error{ErrorKind::write_failed, "run ledger: " + std::string(what) + ": " + sqlite3_errmsg(db)};
}

// One prepared statement, bound by position from 1.
class Statement {
 public:
  // A failed prepare leaves ok_ false. Every later bind and step then does nothing, so a chain of
  // calls needs one done() check at its end.
  Statement(sqlite3* db, const char* sql) : db_(db) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return ok_; }
  Statement& bind(int i, std::int64_t v) {
    ok_ = ok_ && sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK;
    return *this;
  }
  Statement& bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, since a string_view need not outlive the bind.
    ok_ = ok_ && sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& bind_null(int i) {
    ok_ = ok_ && sqlite3_bind_null(stmt_, i) == SQLITE_OK;
    return *this;
  }
  // true: a row is there; false: done (or failed: see ok()).
  bool step() {
    if (!ok_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // Any code other than SQLITE_DONE marks the statement failed, and later steps then return
    // false without running.
    if (rc != SQLITE_DONE) ok_ = false;
    return false;
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::string text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length comes from sqlite3_column_bytes, so embedded zero bytes are kept. NULL reads as
    // an empty string.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  Result<void> done(std::string_view what) {
    if (ok_) return {};
    return db_error(db_, what);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// sqlite3_exec runs several statements in one call, as the schema needs. Its message is copied
// first, then freed with sqlite3_free.
Result<void> exec(sqlite3* db, const char* sql, std::string_view what) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  Error error{ErrorKind::write_failed, "run ledger: " + std::string(what) + ": " + (message ? message : "failed")};
  sqlite3_free(message);
  return error;
}

// A write transaction, taken at once (BEGIN IMMEDIATE) so that two
// processes never both read a row free and both take it; rolled back
// unless committed.
class Transaction {
 public:
  // Callers must check begun(). A failed BEGIN leaves begun_ false, and the destructor then rolls
  // nothing back.
  explicit Transaction(sqlite3* db) : db_(db) { begun_ = exec(db, "BEGIN IMMEDIATE", "begin").ok(); }
  ~Transaction() {
    if (begun_ && !committed_) (void)exec(db_, "ROLLBACK", "rollback");
  }
  bool begun() const { return begun_; }
  Result<void> commit() {
    // A failed COMMIT leaves committed_ false, so the destructor rolls the transaction back.
    Result<void> done = exec(db_, "COMMIT", "commit");
    committed_ = done.ok();
    return done;
  }

 private:
  sqlite3* db_;
  bool begun_ = false;
  bool committed_ = false;
};

// An unknown key yields nothing, which block_row reads as in doubt.
std::optional<TicketState> state_of(std::string_view key) {
  for (TicketState s : all_states) {
    if (state_key(s) == key) return s;
  }
  return std::nullopt;
}

// Columns must come in block_columns' order. A NULL printer becomes -1, and insert_row and
// update_row turn -1 back into NULL.
BlockRow block_row(const Statement& s) {
  // id, first, last, state, printer, reprint, started, ended, note
  BlockRow row;
  row.id = s.integer(0);
  row.range = {static_cast<std::uint64_t>(s.integer(1)), static_cast<std::uint64_t>(s.integer(2))};
  row.state = state_of(s.text(3)).value_or(TicketState::in_doubt);
  row.printer = s.is_null(4) ? -1 : static_cast<int>(s.integer(4));
  row.reprint = s.integer(5) != 0;
  row.started_ms = s.integer(6);
  row.ended_ms = s.integer(7);
  row.note = s.text(8);
  return row;
}

constexpr const char* block_columns = "id, first, last, state, printer, reprint, started, ended, note";

// The new row gets a fresh id; BlockRow's own id is not written.
Result<void> insert_row(sqlite3* db, std::string_view run, const BlockRow& row) {
  Statement s(db,
              "INSERT INTO blocks(run, first, last, state, printer, reprint, started, ended, note) "
              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, run).bind(2, static_cast<std::int64_t>(row.range.first)).bind(3, static_cast<std::int64_t>(row.range.last));
  s.bind(4, state_key(row.state));
  if (row.printer < 0) s.bind_null(5); else s.bind(5, std::int64_t{row.printer});
  s.bind(6, std::int64_t{row.reprint}).bind(7, row.started_ms).bind(8, row.ended_ms).bind(9, row.note);
  s.step();
  return s.done("insert block");
}

// Every column is rewritten, so callers pass the whole row, not only what changed.
Result<void> update_row(sqlite3* db, const BlockRow& row) {
  Statement s(db,
              "UPDATE blocks SET first = ?, last = ?, state = ?, printer = ?, reprint = ?, started = ?, ended = ?, "
              "note = ? WHERE id = ?");
  s.bind(1, static_cast<std::int64_t>(row.range.first)).bind(2, static_cast<std::int64_t>(row.range.last));
  s.bind(3, state_key(row.state));
  if (row.printer < 0) s.bind_null(4); else s.bind(4, std::int64_t{row.printer});
  s.bind(5, std::int64_t{row.reprint}).bind(6, row.started_ms).bind(7, row.ended_ms).bind(8, row.note).bind(9, row.id);
  s.step();
  return s.done("update block");
}

// A step that fails is reported first, so an empty result alone means no such run, which is
// bad_value. The fingerprint is read back from 16 hex digits.
Result<RunInfo> read_run(sqlite3* db, std::string_view name) {
  Statement s(db,
              "SELECT name, inputs, tickets, fingerprint, block_size, max_failures, created, state, stop FROM runs "
              "WHERE name = ?");
  s.bind(1, name);
  if (!s.step()) {
    if (Result<void> done = s.done("read run"); !done) return done.error();
    return Error{ErrorKind::bad_value, "no run named '" + std::string(name) + "'"};
  }
  RunInfo info;
  info.spec.name = s.text(0);
  info.spec.inputs = s.text(1);
  info.spec.tickets = static_cast<std::uint64_t>(s.integer(2));
  info.spec.fingerprint = std::strtoull(s.text(3).c_str(), nullptr, 16);
  info.spec.block_size = static_cast<std::uint64_t>(s.integer(4));
  info.spec.max_failures = static_cast<int>(s.integer(5));
  info.created_ms = s.integer(6);
  info.state = s.text(7);
  info.stop_requested = s.integer(8) != 0;
  Statement p(db, "SELECT address FROM printers WHERE run = ? ORDER BY idx");
  p.bind(1, name);
  while (p.step()) info.spec.printers.push_back(p.text(0));
  if (Result<void> done = p.done("read printers"); !done) return done.error();
  return info;
}

}  // namespace

std::string_view state_words(TicketState state) {
  switch (state) {
    case TicketState::not_sent: return "not yet sent";
    case TicketState::on_its_way: return "on its way";
    case TicketState::printed: return "printed";
    case TicketState::in_doubt: return "in doubt";
    case TicketState::void_ticket: return "void";
  }
  return "in doubt";
}

// These keys are stored in blocks.state and also appear as literals in this file's SQL
// ('not_sent', 'on_its_way', 'printed', 'in_doubt'), so a key changed here must change there as
// well.
std::string_view state_key(TicketState state) {
  switch (state) {
    case TicketState::not_sent: return "not_sent";
    case TicketState::on_its_way: return "on_its_way";
    case TicketState::printed: return "printed";
    case TicketState::in_doubt: return "in_doubt";
    case TicketState::void_ticket: return "void";
  }
  return "in_doubt";
}

// XDG_STATE_HOME counts only as an absolute path. Otherwise the path is $HOME/.local/state, or the
// current folder when HOME is unset or empty.
fs::path Ledger::default_path() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return fs::path(state) / "karvel" / "runs.db";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "state" / "karvel" / "runs.db";
}

Result<std::unique_ptr<Ledger>> Ledger::open(const fs::path& path) {
  std::error_code error;
  // Errors creating the folder are ignored; if it is still missing, the open below fails with
  // SQLite's message.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking for this connection; mutex_ keeps threads
  // from using it at once.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    Error e{ErrorKind::cannot_open, "run ledger " + path.string() + ": " + (db ? sqlite3_errmsg(db) : "cannot open")};
    // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must still be
    // closed.
    sqlite3_close(db);
    return e;
  }
  // From here the Ledger's destructor closes db, so the early returns below need no sqlite3_close.
  std::unique_ptr<Ledger> ledger(new Ledger(db));
  // A write blocked by another process is retried for up to ten seconds before it fails as busy.
  sqlite3_busy_timeout(db, 10000);
  // WAL: readers (status, report) never wait for the coordinator; FULL: a
  // commit is on the disk before it returns, so a state written before the
  // bytes go is there whatever happens next, power loss included.
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
    if (Result<void> done = exec(db, pragma, "set up"); !done) return done.error();
  }
  if (Result<void> done = exec(db, schema, "create tables"); !done) return done.error();
  return ledger;
}

Ledger::~Ledger() { sqlite3_close(db_); }

// The name check and the inserts share one transaction, so two processes cannot both create the
// same name. Printers take places 0, 1, ... in the order given. A run with tickets starts as one
// block 1..tickets; a run of 0 tickets has none.
Result<void> Ledger::create_run(const RunSpec& spec, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  if (!t.begun()) return db_error(db_, "begin");
  {
    Statement exists(db_, "SELECT 1 FROM runs WHERE name = ?");
    exists.bind(1, spec.name);
    // Returning here rolls back through Transaction's destructor.
    if (exists.step()) return Error{ErrorKind::bad_value, "a run named '" + spec.name + "' exists already"};
  }
  char hex[17];
  // The fingerprint is stored as 16 lowercase hex digits because SQLite integers are signed and a
  // 64-bit unsigned value might not fit; read_run parses it back.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(spec.fingerprint));
  Statement s(db_,
              "INSERT INTO runs(name, inputs, tickets, fingerprint, block_size, max_failures, created, state) "
              "VALUES(?, ?, ?, ?, ?, ?, ?, 'started')");
  s.bind(1, spec.name).bind(2, spec.inputs).bind(3, static_cast<std::int64_t>(spec.tickets)).bind(4, std::string_view(hex));
  s.bind(5, static_cast<std::int64_t>(spec.block_size)).bind(6, std::int64_t{spec.max_failures}).bind(7, now_ms);
  s.step();
  if (Result<void> done = s.done("create run"); !done) return done;
  for (std::size_t i = 0; i < spec.printers.size(); ++i) {
    Statement p(db_, "INSERT INTO printers(run, idx, address) VALUES(?, ?, ?)");
    p.bind(1, spec.name).bind(2, static_cast<std::int64_t>(i)).bind(3, spec.printers[i]);
    p.step();
    if (Result<void> done = p.done("add printer"); !done) return done;
  }
  if (spec.tickets > 0) {
    BlockRow all;
    all.range = {1, spec.tickets};
    if (Result<void> done = insert_row(db_, spec.name, all); !done) return done;
  }
  return t.commit();
}

Result<RunInfo> Ledger::run(std::string_view name) {
  std::lock_guard lock(mutex_);
  return read_run(db_, name);
}

Result<std::vector<RunInfo>> Ledger::runs() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  {
    Statement s(db_, "SELECT name FROM runs ORDER BY created, name");
    while (s.step()) names.push_back(s.text(0));
    if (Result<void> done = s.done("list runs"); !done) return done.error();
  }
  std::vector<RunInfo> infos;
  for (const std::string& name : names) {
    Result<RunInfo> info = read_run(db_, name);
    if (!info) return info.error();
    infos.push_back(std::move(*info));
  }
  return infos;
}

// An unknown run changes no row and is not an error.
Result<void> Ledger::set_state(std::string_view name, std::string_view state) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "UPDATE runs SET state = ? WHERE name = ?");
  s.bind(1, state).bind(2, name);
  s.step();
  return s.done("set run state");
}

// Unlike set_state, an unknown run is an error here, because read_run is asked first.
Result<void> Ledger::request_stop(std::string_view name, bool stop) {
  std::lock_guard lock(mutex_);
  if (Result<RunInfo> info = read_run(db_, name); !info) return info.error();
  Statement s(db_, "UPDATE runs SET stop = ? WHERE name = ?");
  s.bind(1, std::int64_t{stop}).bind(2, name);
  s.step();
  return s.done("stop run");
}

// For example, with old places [A, B] and the list [B, C], C is added at place 2, A is marked
// dropped, and B and C are cleared of failures and drop.
Result<void> Ledger::set_printers(std::string_view name, const std::vector<std::string>& printers) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  if (!t.begun()) return db_error(db_, "begin");
  // Blocks name printers by their place: a printer kept keeps its place,
  // a new one comes after every place ever used.
  std::vector<std::string> old;
  {
    Statement s(db_, "SELECT address FROM printers WHERE run = ? ORDER BY idx");
    s.bind(1, name);
    while (s.step()) old.push_back(s.text(0));
    if (Result<void> done = s.done("read printers"); !done) return done;
  }
  for (const std::string& address : printers) {
    // A name given twice is added once, because old grows as names are added.
    if (std::find(old.begin(), old.end(), address) != old.end()) continue;
    Statement p(db_, "INSERT INTO printers(run, idx, address) VALUES(?, ?, ?)");
    p.bind(1, name).bind(2, static_cast<std::int64_t>(old.size())).bind(3, address);
    old.push_back(address);
    p.step();
    if (Result<void> done = p.done("add printer"); !done) return done;
  }
  // Those left out stay for the record, dropped.
  for (std::size_t i = 0; i < old.size(); ++i) {
    const bool kept = std::find(printers.begin(), printers.end(), old[i]) != printers.end();
    Statement p(db_,
                kept ? "UPDATE printers SET dropped = 0, failures = 0, reason = '' WHERE run = ? AND idx = ?"
                     : "UPDATE printers SET dropped = 1, reason = 'not named on resume' WHERE run = ? AND idx = ?");
    p.bind(1, name).bind(2, static_cast<std::int64_t>(i));
    p.step();
    if (Result<void> done = p.done("update printer"); !done) return done;
  }
  return t.commit();
}

// Takes the not-sent row with the lowest first ticket. If it holds more than most tickets, its
// first most go to a new on-its-way row and the old row keeps the rest, still not sent, under its
// id. Otherwise the whole row turns on its way in place. For example, with 1..100 and most 25, the
// row becomes 26..100 and 1..25 is returned under a new id. The reprint flag carries over.
Result<std::optional<Block>> Ledger::claim(std::string_view name, int printer, std::uint64_t most, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  if (!t.begun()) return db_error(db_, "begin");
  Statement s(db_, (std::string("SELECT ") + block_columns +
                    " FROM blocks WHERE run = ? AND state = 'not_sent' ORDER BY first, id LIMIT 1").c_str());
  s.bind(1, name);
  if (!s.step()) {
    if (Result<void> done = s.done("claim"); !done) return done.error();
    return std::optional<Block>{};
  }
  BlockRow row = block_row(s);
  // A most of 0 would take nothing, so it counts as 1.
  most = std::max<std::uint64_t>(most, 1);
  BlockRow taken = row;
  taken.state = TicketState::on_its_way;
  taken.printer = printer;
  taken.started_ms = now_ms;
  taken.ended_ms = 0;
  taken.note.clear();
  if (row.range.size() > most) {
    taken.range.last = row.range.first + most - 1;
    row.range.first = taken.range.last + 1;
    if (Result<void> done = update_row(db_, row); !done) return done.error();
    if (Result<void> done = insert_row(db_, name, taken); !done) return done.error();
    // The block carries the new row's id, which printed and failed look up later.
    taken.id = sqlite3_last_insert_rowid(db_);
  } else {
    if (Result<void> done = update_row(db_, taken); !done) return done.error();
  }
  if (Result<void> done = t.commit(); !done) return done.error();
  return std::optional<Block>{Block{taken.id, taken.range, printer, taken.reprint}};
}

// Only a block still on its way turns printed; any other block is left as it is. The printer row
// is still written and committed. The run's name is read first for that row; an unknown block
// leaves the name empty, so the printer update matches nothing.
Result<void> Ledger::printed(std::int64_t block, std::int64_t now_ms, const PrinterRow* printer) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  if (!t.begun()) return db_error(db_, "begin");
  std::string run;
  {
    Statement s(db_, "SELECT run FROM blocks WHERE id = ?");
    s.bind(1, block);
    if (s.step()) run = s.text(0);
    if (Result<void> done = s.done("block printed"); !done) return done;
  }
  Statement s(db_, "UPDATE blocks SET state = 'printed', ended = ? WHERE id = ? AND state = 'on_its_way'");
  s.bind(1, now_ms).bind(2, block);
  s.step();
  if (Result<void> done = s.done("block printed"); !done) return done;
  if (printer) {
    if (Result<void> done = write_printer(run, *printer); !done) return done;
  }
  return t.commit();
}

// untouched is clamped into first..last+1. If it equals first, the whole row turns back to not
// sent. Otherwise the tickets before it stay in this row, in doubt, and any after it go to a new
// not-sent row. For example, on its way 26..50 with untouched 31 gives 26..30 in doubt and a new
// row 31..50; untouched 60 clamps to 51 and all of 26..50 goes in doubt.
Result<void> Ledger::failed(std::int64_t block, std::uint64_t untouched, std::int64_t now_ms, std::string_view note,
                           const PrinterRow* printer) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  if (!t.begun()) return db_error(db_, "begin");
  Statement s(db_, (std::string("SELECT ") + block_columns + ", run FROM blocks WHERE id = ? AND state = 'on_its_way'").c_str());
  s.bind(1, block);
  // A block no longer on its way, or unknown, writes nothing, the printer row included; the call
  // returns without commit, so it rolls back.
  if (!s.step()) return s.done("block failed");
  BlockRow row = block_row(s);
  const std::string run = s.text(9);
  if (printer) {
    if (Result<void> done = write_printer(run, *printer); !done) return done;
  }
  untouched = std::clamp(untouched, row.range.first, row.range.last + 1);
  row.ended_ms = now_ms;
  row.note = std::string(note);
  if (untouched == row.range.first) {
    // Nothing of it reached the printer: every ticket is free again.
    row.state = TicketState::not_sent;
    row.printer = -1;
    row.started_ms = 0;
    row.ended_ms = 0;
    row.note.clear();
    if (Result<void> done = update_row(db_, row); !done) return done;
    return t.commit();
  }
  BlockRow rest = row;
  // The in-doubt part keeps the block's id, printer and start time, and gains the failure note and
  // end time.
  row.state = TicketState::in_doubt;
  row.range.last = untouched - 1;
  if (Result<void> done = update_row(db_, row); !done) return done;
  if (untouched <= rest.range.last) {
    rest.range.first = untouched;
    rest.state = TicketState::not_sent;
    rest.printer = -1;
    rest.started_ms = rest.ended_ms = 0;
    rest.note.clear();
    if (Result<void> done = insert_row(db_, run, rest); !done) return done;
  }
  return t.commit();
}

// Every on-its-way block of the run turns in doubt with a note. The return value is the number of
// tickets affected, 0 when none (COALESCE).
Result<std::uint64_t> Ledger::settle_on_its_way(std::string_view name, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  if (!t.begun()) return db_error(db_, "begin");
  std::uint64_t tickets = 0;
  {
    Statement s(db_, "SELECT COALESCE(SUM(last - first + 1), 0) FROM blocks WHERE run = ? AND state = 'on_its_way'");
    s.bind(1, name);
    if (s.step()) tickets = static_cast<std::uint64_t>(s.integer(0));
    if (Result<void> done = s.done("settle"); !done) return done.error();
  }
  Statement u(db_,
              "UPDATE blocks SET state = 'in_doubt', ended = ?, note = 'the coordinator ended while the block was "
              "on its way' WHERE run = ? AND state = 'on_its_way'");
  u.bind(1, now_ms).bind(2, name);
  u.step();
  if (Result<void> done = u.done("settle"); !done) return done.error();
  if (Result<void> done = t.commit(); !done) return done.error();
  return tickets;
}

Result<void> Ledger::printer_outcome(std::string_view name, const PrinterRow& printer) {
  std::lock_guard lock(mutex_);
  return write_printer(name, printer);
}

// Takes no lock itself: callers hold mutex_, and where they have a transaction this runs inside
// it. A place the run does not have changes nothing.
Result<void> Ledger::write_printer(std::string_view name, const PrinterRow& printer) {
  Statement s(db_,
              "UPDATE printers SET failures = ?, dropped = ?, reason = ?, last_outcome = ?, last_at = ? "
              "WHERE run = ? AND idx = ?");
  s.bind(1, std::int64_t{printer.failures}).bind(2, std::int64_t{printer.dropped}).bind(3, printer.reason);
  s.bind(4, printer.last_outcome).bind(5, printer.last_ms).bind(6, name).bind(7, std::int64_t{printer.index});
  s.step();
  return s.done("printer outcome");
}

namespace {

// Moves `range` from rows in one of `from` to `to`, splitting rows at its
// ends; every ticket of it must lie in such a row.
Result<std::vector<BlockRow>> move_range(sqlite3* db, std::string_view run, TicketRange range,
                                         std::vector<TicketState> from, TicketState to, std::string_view note,
                                         std::int64_t now_ms) {
  // Selects rows in one of the from states that overlap range: first <= range.last and last >=
  // range.first.
  std::string sql = std::string("SELECT ") + block_columns +
                    " FROM blocks WHERE run = ? AND first <= ? AND last >= ? AND state IN (";
  for (std::size_t i = 0; i < from.size(); ++i) sql += (i ? ", '" : "'") + std::string(state_key(from[i])) + "'";
  sql += ") ORDER BY first";
  std::vector<BlockRow> rows;
  {
    Statement s(db, sql.c_str());
    s.bind(1, run).bind(2, static_cast<std::int64_t>(range.last)).bind(3, static_cast<std::int64_t>(range.first));
    while (s.step()) rows.push_back(block_row(s));
    if (Result<void> done = s.done("resolve"); !done) return done.error();
  }
  std::uint64_t covered = 0;
  // The overlaps must add up to the range's size, or else some ticket is in another state or
  // missing and the call fails. For example, range 10..20 over in-doubt rows 5..12 and 13..20
  // covers 3 + 8 = 11 tickets, the whole range.
  for (const BlockRow& row : rows) {
    covered += std::min(row.range.last, range.last) - std::max(row.range.first, range.first) + 1;
  }
  if (covered != range.size()) {
    std::string states;
    for (std::size_t i = 0; i < from.size(); ++i) states += (i ? " or " : "") + std::string(state_words(from[i]));
    return Error{ErrorKind::bad_value, "tickets " + ranges_text({range}) + " are not all " + states};
  }
  std::vector<BlockRow> moved;
  for (BlockRow row : rows) {
    const TicketRange whole = row.range;
    // Parts of a row outside the range become new rows in the old state, and the row itself keeps
    // its id cut to the overlap. For example, row 5..12 with range 10..20 leaves a new row 5..9
    // and this row as 10..12.
    if (whole.first < range.first) {
      BlockRow before = row;
      before.range.last = range.first - 1;
      if (Result<void> done = insert_row(db, run, before); !done) return done.error();
    }
    if (whole.last > range.last) {
      BlockRow after = row;
      after.range.first = range.last + 1;
      if (Result<void> done = insert_row(db, run, after); !done) return done.error();
    }
    row.range = {std::max(whole.first, range.first), std::min(whole.last, range.last)};
    row.state = to;
    row.ended_ms = now_ms;
    row.note = std::string(note);
    // A row freed to not sent loses its printer and times, like any claimable row.
    if (to == TicketState::not_sent) {
      row.printer = -1;
      row.started_ms = row.ended_ms = 0;
    }
    if (Result<void> done = update_row(db, row); !done) return done.error();
    moved.push_back(row);
  }
  return moved;
}

}  // namespace

// Applies the operator's findings in one transaction. In-doubt tickets found printed or not
// printed move to printed or not sent. Voided tickets, in doubt or printed, turn void, and each
// voided range gets a new reprint row built like create_run's first block. Any range not wholly in
// the needed states fails the call and undoes everything. The order matters: a range listed both
// printed and voided is first made printed, then voided.
Result<void> Ledger::resolve(std::string_view name, const Resolution& resolution, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  // The run is looked up first, so an unknown name is reported as such rather than as tickets not
  // found.
  if (Result<RunInfo> info = read_run(db_, name); !info) return info.error();
  Transaction t(db_);
  if (!t.begun()) return db_error(db_, "begin");
  for (const TicketRange& r : joined(resolution.printed)) {
    auto moved = move_range(db_, name, r, {TicketState::in_doubt}, TicketState::printed,
                            "found printed by the operator", now_ms);
    if (!moved) return moved.error();
  }
  for (const TicketRange& r : joined(resolution.not_printed)) {
    auto moved = move_range(db_, name, r, {TicketState::in_doubt}, TicketState::not_sent, "", now_ms);
    if (!moved) return moved.error();
  }
  for (const TicketRange& r : joined(resolution.voided)) {
    auto moved = move_range(db_, name, r, {TicketState::in_doubt, TicketState::printed}, TicketState::void_ticket,
                            "void: found spoilt or missing by the operator", now_ms);
    if (!moved) return moved.error();
    BlockRow again;
    again.range = r;
    again.reprint = true;
    if (Result<void> done = insert_row(db_, name, again); !done) return done;
  }
  return t.commit();
}

Result<std::vector<BlockRow>> Ledger::blocks(std::string_view name) {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string("SELECT ") + block_columns + " FROM blocks WHERE run = ? ORDER BY first, id").c_str());
  s.bind(1, name);
  std::vector<BlockRow> rows;
  while (s.step()) rows.push_back(block_row(s));
  if (Result<void> done = s.done("read blocks"); !done) return done.error();
  return rows;
}

// Builds one view of a run: ticket counts per state, reprint tickets not yet printed, each
// printer's row with its printed blocks and tickets, and the in-doubt ranges. The queries run
// outside a transaction, so a write by another process between them can show in some parts and not
// others.
Result<RunSummary> Ledger::summary(std::string_view name) {
  std::lock_guard lock(mutex_);
  RunSummary summary;
  Result<RunInfo> info = read_run(db_, name);
  if (!info) return info.error();
  summary.run = std::move(*info);
  {
    Statement s(db_, "SELECT state, reprint, SUM(last - first + 1) FROM blocks WHERE run = ? GROUP BY state, reprint");
    s.bind(1, name);
    while (s.step()) {
      const std::optional<TicketState> state = state_of(s.text(0));
      const auto n = static_cast<std::uint64_t>(s.integer(2));
      // Rows whose key matches no state are left out of counts.
      if (state) summary.counts[static_cast<std::size_t>(*state)] += n;
      // Reprint-row tickets in any state but printed count as reprints, so a reprint that is
      // voided again still counts.
      if (s.integer(1) != 0 && state != TicketState::printed) summary.reprints += n;
    }
    if (Result<void> done = s.done("count tickets"); !done) return done.error();
  }
  {
    Statement s(db_,
                "SELECT idx, address, failures, dropped, reason, last_outcome, last_at FROM printers WHERE run = ? "
                "ORDER BY idx");
    s.bind(1, name);
    while (s.step()) {
      PrinterRow p;
      p.index = static_cast<int>(s.integer(0));
      p.address = s.text(1);
      p.failures = static_cast<int>(s.integer(2));
      p.dropped = s.integer(3) != 0;
      p.reason = s.text(4);
      p.last_outcome = s.text(5);
      p.last_ms = s.integer(6);
      summary.printers.push_back(std::move(p));
    }
    if (Result<void> done = s.done("read printers"); !done) return done.error();
  }
  {
    Statement s(db_,
                "SELECT printer, COUNT(*), SUM(last - first + 1) FROM blocks WHERE run = ? AND state = 'printed' "
                "AND printer IS NOT NULL GROUP BY printer");
    s.bind(1, name);
    // Counts are matched to printers by place; counts for a place with no printers row are
    // dropped.
    while (s.step()) {
      const auto index = s.integer(0);
      for (PrinterRow& p : summary.printers) {
        if (p.index != index) continue;
        p.blocks = static_cast<std::uint64_t>(s.integer(1));
        p.tickets = static_cast<std::uint64_t>(s.integer(2));
      }
    }
    if (Result<void> done = s.done("count printed"); !done) return done.error();
  }
  {
    Statement s(db_, "SELECT first, last FROM blocks WHERE run = ? AND state = 'in_doubt' ORDER BY first");
    s.bind(1, name);
    std::vector<TicketRange> doubt;
    while (s.step()) doubt.push_back({static_cast<std::uint64_t>(s.integer(0)), static_cast<std::uint64_t>(s.integer(1))});
    if (Result<void> done = s.done("read doubt"); !done) return done.error();
    summary.in_doubt = joined(std::move(doubt));
  }
  return summary;
}

}  // namespace karvel::run
