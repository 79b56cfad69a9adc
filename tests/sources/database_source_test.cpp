// Databases as merge sources: a scratch SQLite file and a PostgreSQL
// server of the test's own. Values as the database gives them, only ever
// read: a query that would write is refused by the database itself, a
// syntax error is named, a password in the URI is refused before any
// connection is made.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "postgres_server.h"
#include "sources/data_source.h"
#include "sources/postgres_source.h"

namespace karvel::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadBack {
  Rows rows;
  std::string fault;
};

ReadBack read_database(const sources::SourceRequest& request) {
  ReadBack read;
  Result<std::unique_ptr<RecordSource>> source = sources::open_source(request);
  if (!source) {
    read.fault = source.error().message;
    return read;
  }
  for (;;) {
    Result<std::optional<CsvRecord>> record = (*source)->next();
    if (!record) {
      read.fault = record.error().message;
      break;
    }
    if (!*record) break;
    read.rows.push_back((*record)->fields);
  }
  return read;
}

const Rows expected = {
    {"msg[0]", "msg[1]", "msg[2]", "msg[3]", "copies"},
    {"Smith, \"Jo\"", "12", "0.1", "2024-03-05", "2"},
    {"a  b\nc", "100000", "", "2024-03-05T14:30:00", "1"},
    {"Zo\xC3\xAB", "-7", "TRUE", "1999-01-01", "3"},
};

class SqliteSource : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/karvel-sqlite-XXXXXX";
    folder_ = ::mkdtemp(folder);
    path_ = folder_ + "/tickets.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, n INTEGER, x REAL, d TEXT, c INTEGER);"
        "INSERT INTO t VALUES (1, 'Smith, \"Jo\"', 12, 0.1, '2024-03-05', 2),"
        " (2, 'a  b' || char(10) || 'c', 100000, NULL, '2024-03-05T14:30:00', 1),"
        " (3, 'Zo\xC3\xAB', -7, NULL, '1999-01-01', 3);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
  std::string path_;
};

const char* const sqlite_query =
    "SELECT name AS \"msg[0]\", n AS \"msg[1]\", x AS \"msg[2]\", d AS \"msg[3]\", c AS copies FROM t ORDER BY id";

TEST_F(SqliteSource, RowsOfTheQuery) {
  ReadBack read = read_database({path_, "", sqlite_query});
  EXPECT_EQ(read.fault, "");
  Rows want = expected;
  want[3][2] = "";  // SQLite has no booleans: the test's row holds NULL there
  EXPECT_EQ(read.rows, want);
}

TEST_F(SqliteSource, OnlyEverRead) {
  const struct {
    const char* query;
    const char* fault;
  } cases[] = {
      {"DELETE FROM t", "the query was refused at row 1: attempt to write a readonly database"},
      {"INSERT INTO t(name) VALUES ('x') RETURNING id", "the query was refused at row 1: attempt to write a readonly database"},
      {"SELEC name FROM t", "refuses the query: near \"SELEC\": syntax error"},
      {"SELECT nope FROM t", "refuses the query: no such column: nope"},
      {"SELECT 1; DELETE FROM t", "was given more than one statement: give one query"},
      {"SELECT name FROM t WHERE 0", "no records: the query gives no rows"},
  };
  for (const auto& c : cases) {
    ReadBack read = read_database({path_, "", c.query});
    EXPECT_NE(read.fault.find(c.fault), std::string::npos) << c.query << ": " << read.fault;
  }
  ReadBack after = read_database({path_, "", "SELECT count(*) AS \"msg[0]\" FROM t"});
  EXPECT_EQ(after.rows, (Rows{{"msg[0]"}, {"3"}}));
  EXPECT_EQ(read_database({folder_ + "/none.db", "", "SELECT 1"}).fault,
            "data source '" + folder_ + "/none.db' cannot be read: No such file or directory");
}

// One server for every case of the suite: starting one takes seconds.
class PostgresSource : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = PostgresServer::start(why_not_).release();
    if (!server_) return;
    why_not_ = server_->run(
        "CREATE TABLE t(id int PRIMARY KEY, name text, n int, x float8, flag boolean, d date, at timestamp, c int);"
        "INSERT INTO t VALUES (1, 'Smith, \"Jo\"', 12, 0.1, NULL, '2024-03-05', NULL, 2),"
        " (2, E'a  b\\nc', 100000, NULL, NULL, NULL, '2024-03-05 14:30:00', 1),"
        " (3, 'Zo\xC3\xAB', -7, NULL, true, '1999-01-01', NULL, 3);"
        "CREATE TABLE big AS SELECT g AS id, 'ticket ' || g AS name FROM generate_series(1, 100000) g;");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(server_ && why_not_.empty()) << "no PostgreSQL server: " << why_not_; }

  static PostgresServer* server_;
  static std::string why_not_;
};

PostgresServer* PostgresSource::server_ = nullptr;
std::string PostgresSource::why_not_;

TEST_F(PostgresSource, RowsOfTheQuery) {
  ReadBack read = read_database({server_->uri(),
                            "",
                            "SELECT name AS \"msg[0]\", n AS \"msg[1]\", coalesce(x::text, flag::text) AS \"msg[2]\", "
                            "coalesce(d::text, to_char(at, 'YYYY-MM-DD\"T\"HH24:MI:SS')) AS \"msg[3]\", c AS copies "
                            "FROM t ORDER BY id"});
  EXPECT_EQ(read.fault, "");
  Rows want = expected;
  want[3][2] = "true";  // flag::text, as the server writes it
  EXPECT_EQ(read.rows, want);
  // The column types the reader writes itself: a boolean, a timestamp, a float.
  ReadBack typed = read_database({server_->uri(), "", "SELECT flag, at, x FROM t WHERE id > 0 ORDER BY id"});
  EXPECT_EQ(typed.rows, (Rows{{"flag", "at", "x"}, {"", "", "0.1"}, {"", "2024-03-05T14:30:00", ""},
                              {"TRUE", "", ""}}));
}

TEST_F(PostgresSource, LongResultStreamsThrough) {
  Result<std::unique_ptr<RecordSource>> source =
      sources::open_source({server_->uri(), "", "SELECT name AS \"msg[0]\", id AS \"msg[1]\" FROM big ORDER BY id"});
  ASSERT_TRUE(source) << source.error().message;
  std::size_t records = 0;
  CsvRecord last;
  for (;;) {
    Result<std::optional<CsvRecord>> record = (*source)->next();
    ASSERT_TRUE(record) << record.error().message;
    if (!*record) break;
    ++records;
    last = std::move(**record);
  }
  EXPECT_EQ(records, 100001u);
  EXPECT_EQ(last.fields, (std::vector<std::string>{"ticket 100000", "100000"}));
  EXPECT_EQ(last.line, 100000u);
}

TEST_F(PostgresSource, OnlyEverRead) {
  const struct {
    const char* query;
    const char* fault;
  } cases[] = {
      {"DELETE FROM t RETURNING id", "cannot execute DELETE in a read-only transaction"},
      {"UPDATE t SET n = 0", "cannot execute UPDATE in a read-only transaction"},
      {"SELEC name FROM t", "syntax error at or near \"SELEC\""},
      {"SELECT 1; DELETE FROM t", "cannot insert multiple commands into a prepared statement"},
      {"SELECT name FROM t WHERE false", "no records: the query gives no rows"},
  };
  for (const auto& c : cases) {
    ReadBack read = read_database({server_->uri(), "", c.query});
    EXPECT_NE(read.fault.find(c.fault), std::string::npos) << c.query << ": " << read.fault;
  }
  EXPECT_EQ(read_database({server_->uri(), "", "SELECT count(*) AS n FROM t"}).rows, (Rows{{"n"}, {"3"}}));
}

TEST_F(PostgresSource, PasswordInTheUriIsRefused) {
  const std::string uri = "postgresql://karvel:secret@127.0.0.1:" + std::to_string(server_->port()) + "/postgres";
  EXPECT_TRUE(sources::holds_password(uri));
  EXPECT_TRUE(sources::holds_password("postgresql://127.0.0.1/x?password=secret"));
  EXPECT_FALSE(sources::holds_password(server_->uri()));
  ReadBack read = read_database({uri, "", "SELECT 1"});
  EXPECT_EQ(read.fault, "data source 'postgresql://karvel:***@127.0.0.1:" + std::to_string(server_->port()) +
                            "/postgres' holds a password: give it through the password file (~/.pgpass), a service file or "
                            "PGPASSWORD");
}

}  // namespace
}  // namespace karvel::test
