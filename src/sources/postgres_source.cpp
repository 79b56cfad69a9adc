/*
 * Reads the rows of one query from a PostgreSQL server through libpq and hands them on as merge
 * records. open_postgresql checks the URI, connects, opens the transaction and its settings, sends
 * the query and switches to single-row mode; the PostgresSource it returns then owns the
 * connection. Each call to next gives first a header of column names, then one row, pulling
 * results one at a time with PQgetResult. The first row's result arrives with the header and waits
 * in pending_ for the following call. A fault is kept, and every later call returns it again.
 */
#include "sources/postgres_source.h"

#include <libpq-fe.h>

#include <algorithm>
#include <optional>

#include "merge/data_fault.h"
#include "sources/cell_text.h"

namespace karvel::sources {
namespace {

// Type numbers of the server's catalogue, fixed since long ago.
constexpr Oid bool_type = 16;
constexpr Oid bytea_type = 17;
constexpr Oid float4_type = 700;
constexpr Oid float8_type = 701;
constexpr Oid timestamp_type = 1114;
constexpr Oid timestamptz_type = 1184;

// libpq's message on one line, without its trailing break.
std::string one_line(const char* message) {
  // A null message becomes empty here, and an empty one is reported below as "no reason given".
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.empty() ? std::string("no reason given") : text;
}

// Lets a unique_ptr call PQclear, so a result is freed on every return path, including early fault
// returns.
struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultHandle = std::unique_ptr<PGresult, ResultFree>;

class PostgresSource : public RecordSource {
 public:
  explicit PostgresSource(PGconn* connection) : connection_(connection) {}
  // The source owns the connection, so it is closed even when open_postgresql gives up after
  // constructing the source.
  ~PostgresSource() override { PQfinish(connection_); }

  Result<std::optional<CsvRecord>> next() override {
    if (fault_) return *fault_;
    if (done_) return std::optional<CsvRecord>();
    Result<std::optional<CsvRecord>> record = read();
    if (!record) fault_ = record.error();
    return record;
  }

 private:
  // row_ counts the rows already given, so after 3 rows the message names row 4, the one being
  // fetched.
  Error lost(const char* message) const {
    return Error{ErrorKind::unreachable, "the server stopped answering at row " + std::to_string(row_ + 1) +
                                             ": " + one_line(message) + ": nothing written"};
  }

  // The next result of the query: one row, the end, or a fault.
  Result<ResultHandle> next_result() {
    // A null result normally means the query's results are over; it is a loss only if the
    // connection has also gone bad.
    ResultHandle result(PQgetResult(connection_));
    if (!result) {
      if (PQstatus(connection_) == CONNECTION_BAD) return lost(PQerrorMessage(connection_));
      return result;
    }
    const ExecStatusType status = PQresultStatus(result.get());
    // SINGLE_TUPLE carries one row, and TUPLES_OK (zero rows) marks the end of the rows; neither
    // is a fault.
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return result;
    if (PQstatus(connection_) == CONNECTION_BAD) return lost(PQresultErrorMessage(result.get()));
    // A fault mid-result that is not the connection's: the server's own
    // ending of the session ("terminating connection ...") counts as gone.
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    if (state && std::string_view(state).substr(0, 2) == "57") return lost(PQresultErrorMessage(result.get()));
    // The row is named only once at least one row has been given; a refusal before the first row
    // names none.
    return Error{ErrorKind::refused, "the server refused the query" +
                                         (row_ > 0 ? " at row " + std::to_string(row_ + 1) : std::string()) + ": " +
                                         one_line(PQresultErrorMessage(result.get()))};
  }

  Result<std::optional<CsvRecord>> read() {
    // Column names come only with a result, so the header call fetches the first result and keeps
    // it in pending_, to be given as the first row on the next call.
    if (!header_given_) {
      Result<ResultHandle> first = next_result();
      if (!first) return first.error();
      // A null at this point means the server sent no result at all, not even an empty one.
      if (!*first) return Error{ErrorKind::malformed, "the server gave no result"};
      pending_ = std::move(*first);
      header_given_ = true;
      CsvRecord header;
      header.unit = "row";
      for (int i = 0; i < PQnfields(pending_.get()); ++i) header.fields.emplace_back(PQfname(pending_.get(), i));
      return std::optional<CsvRecord>(std::move(header));
    }
    ResultHandle result;
    if (pending_) {
      result = std::move(pending_);
    } else {
      Result<ResultHandle> got = next_result();
      if (!got) return got.error();
      result = std::move(*got);
    }
    // Anything but a single-row result, whether null or the closing TUPLES_OK, ends the rows.
    if (!result || PQresultStatus(result.get()) != PGRES_SINGLE_TUPLE) {
      // The end of the rows: the results after it are drained, a fault among them told.
      for (;;) {
        Result<ResultHandle> rest = next_result();
        if (!rest) return rest.error();
        if (!*rest) break;
      }
      done_ = true;
      // A query that gives a header but no rows is a fault, not an empty source.
      if (row_ == 0) return Error{ErrorKind::malformed, "no records: the query gives no rows"};
      return std::optional<CsvRecord>();
    }
    CsvRecord record;
    record.unit = "row";
    record.line = ++row_;
    const int columns = PQnfields(result.get());
    record.fields.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
      // NULL becomes an empty field, the same as an empty string.
      if (PQgetisnull(result.get(), 0, i)) {
        record.fields.emplace_back();
        continue;
      }
      // The length comes from PQgetlength, so the value is taken whole even if it holds a NUL
      // byte.
      std::string value(PQgetvalue(result.get(), 0, i), static_cast<std::size_t>(PQgetlength(result.get(), 0, i)));
      switch (PQftype(result.get(), i)) {
        case bool_type:
          // In text format the server writes booleans as "t" or "f".
          value = value == "t" ? "TRUE" : "FALSE";
          break;
        case bytea_type:
          return column_fault(row_, static_cast<std::size_t>(i) + 1, PQfname(result.get(), i),
                              "holds binary data, not text", "row");
        case float4_type:
        case float8_type:
          // If number_text gives nothing, the server's own text is kept.
          if (std::optional<std::string> shortest = number_text(value)) value = *shortest;
          break;
        case timestamp_type:
        case timestamptz_type:
          // With DateStyle ISO the date part takes 10 characters, so index 10 holds the space
          // before the time; shorter values such as "infinity" are left as they are.
          if (value.size() > 10 && value[10] == ' ') value[10] = 'T';
          break;
        default:
          break;
      }
      record.fields.push_back(std::move(value));
    }
    return std::optional<CsvRecord>(std::move(record));
  }

  PGconn* connection_;
  ResultHandle pending_;  // the first row, read with the header
  // The number of rows given so far; it also names the row in messages.
  std::size_t row_ = 0;
  bool header_given_ = false;
  bool done_ = false;
  std::optional<Error> fault_;
};

// Runs a command of the session's set-up; its fault, if any.
std::optional<std::string> run(PGconn* connection, const char* command) {
  // PQexec can return no result; the connection's message is then used.
  ResultHandle result(PQexec(connection, command));
  if (result && PQresultStatus(result.get()) == PGRES_COMMAND_OK) return std::nullopt;
  return one_line(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection));
}

}  // namespace

bool holds_password(const std::string& uri) {
  char* fault = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &fault);
  PQfreemem(fault);
  if (!options) return false;
  bool found = false;
  // The options array ends at an entry with a null keyword. A password key with an empty value
  // does not count.
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    if (std::string_view(option->keyword) == "password" && option->val && *option->val) found = true;
  }
  PQconninfoFree(options);
  return found;
}

Result<std::unique_ptr<RecordSource>> open_postgresql(const std::string& uri, const std::string& query) {
  char* fault = nullptr;
  // This first parse only checks the URI's syntax, so its fault carries libpq's own message; the
  // options themselves are not used.
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &fault);
  if (!options) {
    std::string message = fault ? one_line(fault) : "cannot be read";
    PQfreemem(fault);
    return Error{ErrorKind::bad_value, "is not a connection URI: " + message};
  }
  PQconninfoFree(options);
  if (holds_password(uri)) {
    return Error{ErrorKind::bad_value,
                 "holds a password: give it through the password file (~/.pgpass), a service file or PGPASSWORD"};
  }
  // PQconnectdb returns null only when it cannot allocate the connection; a failed connection is
  // reported through PQstatus instead.
  PGconn* connection = PQconnectdb(uri.c_str());
  if (!connection) return Error{ErrorKind::unreachable, "cannot be connected to: out of memory"};
  // The source takes the connection at once, so each fault returned below closes it through the
  // destructor.
  std::unique_ptr<PostgresSource> source(new PostgresSource(connection));
  if (PQstatus(connection) != CONNECTION_OK) {
    return Error{ErrorKind::unreachable, "cannot be connected to: " + one_line(PQerrorMessage(connection))};
  }
  // libpq's default notice processor writes server notices to stderr; this one drops them.
  PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
  // Values as the readers of the merge expect them, whatever the server's defaults.
  for (const char* command : {"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", "SET LOCAL extra_float_digits = 1",
                              "SET LOCAL DateStyle = 'ISO, YMD'"}) {
    if (std::optional<std::string> refused = run(connection, command)) {
      return Error{ErrorKind::refused, "refused to start a read-only transaction: " + *refused};
    }
  }
  // The query is only sent here; its rows are fetched later, one per call, through next_result.
  if (!PQsendQueryParams(connection, query.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    return Error{ErrorKind::unreachable, "cannot be sent the query: " + one_line(PQerrorMessage(connection))};
  }
  // libpq requires single-row mode to be set right after the send and before any result is
  // fetched.
  PQsetSingleRowMode(connection);
  return std::unique_ptr<RecordSource>(std::move(source));
}

}  // namespace karvel::sources
