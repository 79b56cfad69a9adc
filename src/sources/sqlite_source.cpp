/*
 * Runs one SQL query on an SQLite database file and hands its result on as merge records.
 * open_sqlite checks that the path is a regular file, opens it read-only, makes the connection
 * query-only, and prepares the query, refusing an empty one or one followed by a second statement.
 * The SqliteSource it returns owns both the connection and the statement. The first call to next
 * gives the column names without stepping the statement; each later call steps once and turns
 * every column into text according to its storage type. A fault is kept, and every later call
 * returns it again.
 */
#include "sources/sqlite_source.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utf8.h>

#include "merge/data_fault.h"
#include "sources/cell_text.h"

namespace karvel::sources {
namespace {

class SqliteSource : public RecordSource {
 public:
  SqliteSource(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  // The statement is finalized before the connection is closed, since sqlite3_close will not close
  // a connection that still has unfinalized statements.
  ~SqliteSource() override {
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
  }

  Result<std::optional<CsvRecord>> next() override {
    if (fault_) return *fault_;
    if (done_) return std::optional<CsvRecord>();
    Result<std::optional<CsvRecord>> record = read();
    if (!record) fault_ = record.error();
    return record;
  }

 private:
  Result<std::optional<CsvRecord>> read() {
    // The column count is known once the statement is prepared, so the header needs no step.
    const int columns = sqlite3_column_count(statement_);
    CsvRecord record;
    record.unit = "row";
    if (!header_given_) {
      header_given_ = true;
      for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        record.fields.emplace_back(name ? name : "");
      }
      return std::optional<CsvRecord>(std::move(record));
    }
    const int step = sqlite3_step(statement_);
    if (step == SQLITE_DONE) {
      done_ = true;
      // A query that gives no rows is a fault, not an empty source.
      if (row_ == 0) return Error{ErrorKind::malformed, "no records: the query gives no rows"};
      return std::optional<CsvRecord>();
    }
    // Any other step result, such as a busy or failing database, is a refusal that names the row
    // being fetched.
    if (step != SQLITE_ROW) {
      return Error{ErrorKind::refused, "the query was refused at row " + std::to_string(row_ + 1) + ": " +
                                           sqlite3_errmsg(db_)};
    }
    record.line = ++row_;
    record.fields.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
      switch (sqlite3_column_type(statement_, i)) {
        case SQLITE_NULL:
          record.fields.emplace_back();
          break;
        case SQLITE_INTEGER:
          // Integers are written as plain decimal 64-bit numbers.
          record.fields.push_back(std::to_string(sqlite3_column_int64(statement_, i)));
          break;
        case SQLITE_FLOAT: {
          std::optional<std::string> text = number_text(sqlite3_column_double(statement_, i));
          // A double for which number_text gives no text becomes an empty field.
          record.fields.push_back(text.value_or(""));
          break;
        }
        case SQLITE_BLOB:
          return column_fault(row_, static_cast<std::size_t>(i) + 1, sqlite3_column_name(statement_, i),
                              "holds binary data, not text", "row");
        default: {
          // TEXT values: the pointer is taken before the byte count, the order SQLite recommends,
          // and the count keeps the value whole. Stored text is checked, because SQLite does not
          // require it to be valid UTF-8.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
          const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, i));
          if (text && !utf8::is_valid(text, text + size)) {
            return column_fault(row_, static_cast<std::size_t>(i) + 1, sqlite3_column_name(statement_, i),
                                "not valid UTF-8", "row");
          }
          record.fields.emplace_back(text ? text : "", size);
        }
      }
    }
    return std::optional<CsvRecord>(std::move(record));
  }

  sqlite3* db_;
  sqlite3_stmt* statement_;
  std::size_t row_ = 0;
  bool header_given_ = false;
  bool done_ = false;
  std::optional<Error> fault_;
};

// What follows the first statement is ignored only if it holds nothing but semicolons and
// whitespace: "SELECT 1; " passes, "SELECT 1; SELECT 2" does not. A null tail passes.
bool only_ends(const char* tail) {
  for (; tail && *tail; ++tail) {
    if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r') return false;
  }
  return true;
}

}  // namespace

Result<std::unique_ptr<RecordSource>> open_sqlite(const std::string& path, const std::string& query) {
  struct stat file {};
  // stat tells a missing file and a non-regular one apart before SQLite opens the path, using
  // errno's message.
  if (::stat(path.c_str(), &file) != 0) return Error{ErrorKind::cannot_open, std::string("cannot be read: ") + std::strerror(errno)};
  if (!S_ISREG(file.st_mode)) return Error{ErrorKind::not_regular, "is not a regular file"};
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's per-connection locking, so the connection is used from one thread only.
  const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    // A failed open may still leave a handle behind; its message is preferred, and it is closed
    // either way.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
    sqlite3_close(db);
    return Error{ErrorKind::cannot_open, "cannot be opened: " + message};
  }
  // On a locked database SQLite retries for up to 5000 ms before a step fails as busy.
  sqlite3_busy_timeout(db, 5000);
  char* refused = nullptr;
  // query_only makes any writing statement fail; a failure here is reported as the file not being
  // a database.
  if (sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, &refused) != SQLITE_OK) {
    std::string message = refused ? refused : sqlite3_errmsg(db);
    sqlite3_free(refused);
    sqlite3_close(db);
    return Error{ErrorKind::malformed, "is not a database: " + message};
  }
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &statement, &tail) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    return Error{ErrorKind::refused, "refuses the query: " + message};
  }
  // Text that holds only whitespace or comments prepares successfully but yields no statement.
  if (!statement) {
    sqlite3_close(db);
    return Error{ErrorKind::bad_value, "was given an empty query"};
  }
  if (!only_ends(tail)) {
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return Error{ErrorKind::bad_value, "was given more than one statement: give one query"};
  }
  return std::unique_ptr<RecordSource>(new SqliteSource(db, statement));
}

}  // namespace karvel::sources
