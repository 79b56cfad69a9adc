// `karvel job --data` over every kind of source, run as processes: the
// same records from CSV, ODS, XLSX, SQLite and PostgreSQL print the same
// bytes; a fault in a source is named by source, row and column, and
// stops the job before it prints anything, a server that goes away
// mid-result included.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "office_files.h"
#include "postgres_server.h"

// Passed to posix_spawn below so the spawned job runs with the test's own environment.
extern char** environ;

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

// Takes the first list by value, so the caller's list is left untouched, and returns it with the
// second appended; this lets calls nest, as in joined(joined({"job"}, form), source).
Args joined(Args first, const Args& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// A counter in slot 2 that no record sets, so the records' order shows.
const Args form = {"--blank", "--set", "row[0]=10", "--set", "msg[2]=500", "--set", "inc[2]=5"};

// Text with a comma and quotes, two spaces, a non-ASCII letter; whole and
// decimal numbers, dates, an empty value, per-record copies.
const std::string csv =
    "msg[0],msg[1],msg[3],msg[4],copies\n"
    "\"Smith, \"\"Jo\"\"\",12,0.1,2024-03-05,2\n"
    "a  b,100000,,2024-12-31,1\n"
    "Zo\xC3\xAB,-7,2.5,1999-01-01,3\n";

// Two sheets. "Records" holds the three records of csv, with record 2's number and copies given as
// formulas with cached values and its msg[3] cell left empty. "Refused" has text "abc" in the
// copies column of its third row, which the fault test expects to be named as row 3, column 2.
std::vector<Sheet> sheets() {
  return {{"Records",
           {{text_cell("msg[0]"), text_cell("msg[1]"), text_cell("msg[3]"), text_cell("msg[4]"), text_cell("copies")},
            {text_cell("Smith, \"Jo\""), number_cell(12), number_cell(0.1), date_cell("2024-03-05", 45356),
             number_cell(2)},
            {text_cell("a  b"), formula_cell("10*10000", 100000), {}, date_cell("2024-12-31", 45657),
             formula_cell("1", 1)},
            {text_cell("Zo\xC3\xAB"), number_cell(-7), number_cell(2.5), date_cell("1999-01-01", 36161),
             number_cell(3)}}},
          {"Refused",
           {{text_cell("msg[0]"), text_cell("copies")}, {text_cell("one"), number_cell(1)},
            {text_cell("two"), text_cell("abc")}}}};
}

// The same three records for both databases, in id order. Record 2's NULL x stands where the CSV
// has an empty field.
const char* const table_sql =
    "CREATE TABLE t(id int PRIMARY KEY, name text, n int, x float8, d date, c int);"
    "INSERT INTO t VALUES (1, 'Smith, \"Jo\"', 12, 0.1, '2024-03-05', 2), (2, 'a  b', 100000, NULL, '2024-12-31', 1),"
    " (3, 'Zo\xC3\xAB', -7, 2.5, '1999-01-01', 3);";
// Aliases each column to the CSV header's name, so every database result has the fields of csv.
// ORDER BY id keeps the record order, which the counter in form makes visible in the output.
const char* const query =
    "SELECT name AS \"msg[0]\", n AS \"msg[1]\", x AS \"msg[3]\", d AS \"msg[4]\", c AS copies FROM t ORDER BY id";

std::string make_sqlite(const TempDir& dir) {
  const std::string path = dir.file("records.sqlite");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // SQLite keeps a date as text.
  std::string sql = table_sql;
  // Finds the d column's type and swaps the six characters " date," for " text," of the same
  // length, leaving the shared table_sql unchanged for PostgreSQL.
  sql.replace(sql.find(" date,"), 6, " text,");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return path;
}

// One server for the suite.
class SourcesCli : public ::testing::Test {
 protected:
  // Runs once for the whole suite. start reports its failure through why_not_, and run returns an
  // empty string on success, so why_not_ ends up holding whichever step failed. The 100000-row
  // table big gives the fault and mid-result cases a result far longer than one batch.
  static void SetUpTestSuite() {
    server_ = PostgresServer::start(why_not_).release();
    if (server_) {
      why_not_ = server_->run(std::string(table_sql) +
                              "CREATE TABLE big AS SELECT g AS id, 'ticket ' || g AS name FROM generate_series(1, 100000) g;");
    }
  }
  // server_ came from a released unique_ptr, so it is deleted by hand here;
  // ServerGoneMidResultPrintsNothing may have replaced it with a fresh server.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Fails each test up front, with the reason, when the server did not start or its setup script
  // failed.
  void SetUp() override { ASSERT_TRUE(server_ && why_not_.empty()) << "no PostgreSQL server: " << why_not_; }

  static PostgresServer* server_;
  static std::string why_not_;
};

PostgresServer* SourcesCli::server_ = nullptr;
std::string SourcesCli::why_not_;

TEST_F(SourcesCli, SameRecordsFromEverySourcePrintTheSameJob) {
  TempDir dir;
  write_bytes(dir.file("records.csv"), csv);
  write_xlsx(dir.file("records.xlsx"), sheets());
  write_ods(dir.file("records.ods"), sheets());
  const std::string sqlite = make_sqlite(dir);
  // The CSV run is the reference output that every other source must match byte for byte.
  const CliRun from_csv = run_karvel(joined(joined({"job"}, form), {"--data", dir.file("records.csv")}));
  ASSERT_EQ(from_csv.exit_status, 0) << from_csv.err;
  // Makes sure the reference actually holds a record, so matching an empty output cannot pass.
  ASSERT_NE(from_csv.out.find("Smith, \"Jo\""), std::string::npos);
  // An XLSX file without --sheet reads its first sheet, which is also "Records", so both forms
  // must agree.
  const std::vector<Args> sources = {
      {"--data", dir.file("records.xlsx")},
      {"--data", dir.file("records.ods")},
      {"--data", dir.file("records.xlsx"), "--sheet", "Records"},
      {"--data", sqlite, "--query", query},
      {"--data", server_->uri(), "--query", query},
  };
  for (const Args& source : sources) {
    const CliRun run = run_karvel(joined(joined({"job"}, form), source));
    EXPECT_EQ(run.exit_status, 0) << source[1] << ": " << run.err;
    // A source that warns on standard error fails too, even when its output matches.
    EXPECT_EQ(run.err, "") << source[1];
    EXPECT_EQ(run.out, from_csv.out) << source[1];
  }
  // --records counts the rows of the result.
  const CliRun csv_part = run_karvel(joined(joined({"job"}, form), {"--data", dir.file("records.csv"), "--records", "2-3"}));
  for (const Args& source : sources) {
    const CliRun run = run_karvel(joined(joined({"job"}, form), joined(source, {"--records", "2-3"})));
    EXPECT_EQ(run.out, csv_part.out) << source[1] << ": " << run.err;
  }
}

TEST_F(SourcesCli, FaultsAreNamedAndNothingIsPrinted) {
  TempDir dir;
  write_xlsx(dir.file("records.xlsx"), sheets());
  write_ods(dir.file("records.ods"), sheets());
  const std::string sqlite = make_sqlite(dir);
  // records.csv is never written in this test; its case is refused on the option combination
  // alone, before the file is opened. The PostgreSQL copies case hits 'abc' at row 1 of 100000, so
  // the job must stop before printing anything.
  const struct {
    Args data;
    std::string message;  // the start of standard error
  } cases[] = {
      {{"--data", dir.file("records.xlsx"), "--sheet", "Refused"},
       "karvel: data source '" + dir.file("records.xlsx") + "' row 3, column 2 (copies): "},
      {{"--data", dir.file("records.ods"), "--sheet", "Refused"},
       "karvel: data source '" + dir.file("records.ods") + "' row 3, column 2 (copies): "},
      {{"--data", dir.file("records.ods"), "--sheet", "None"},
       "karvel: data source '" + dir.file("records.ods") + "' has no sheet 'None' (its sheets: 'Records', 'Refused')"},
      {{"--data", sqlite, "--query", "DELETE FROM t"},
       "karvel: data source '" + sqlite + "' the query was refused at row 1: attempt to write a readonly database"},
      {{"--data", sqlite, "--query", "SELEC 1"},
       "karvel: data source '" + sqlite + "' refuses the query: near \"SELEC\": syntax error"},
      {{"--data", server_->uri(), "--query", "DELETE FROM t RETURNING id AS \"msg[0]\""},
       "karvel: data source '" + server_->uri() +
           "' the server refused the query: ERROR:  cannot execute DELETE in a read-only transaction"},
      {{"--data", server_->uri(), "--query", "SELECT nope"},
       "karvel: data source '" + server_->uri() + "' the server refused the query: ERROR:  column \"nope\" does not exist"},
      {{"--data", server_->uri(), "--query", "SELECT id AS \"msg[0]\", 'abc' AS copies FROM big"},
       "karvel: data source '" + server_->uri() + "' row 1, column 2 (copies): record 1: copies 'abc'"},
      {{"--data", sqlite}, "karvel: '" + sqlite + "' is a database: give the rows to merge with --query\n"},
      {{"--data", dir.file("records.csv"), "--query", "SELECT 1"},
       "karvel: --query is run on a database (.sqlite, .db, postgresql://), and '" + dir.file("records.csv") +
           "' is none\n"},
  };
  // Each fault gives exit status 2 and an empty standard output. Only the start of standard error
  // is compared, because some messages carry text after it.
  for (const auto& c : cases) {
    const CliRun run = run_karvel(joined(joined({"job"}, form), c.data));
    EXPECT_EQ(run.exit_status, 2) << c.data[1];
    EXPECT_EQ(run.out, "") << c.data[1];
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
  }
  // The database is as it was.
  const CliRun count = run_karvel(joined(joined({"job"}, form), {"--data", sqlite, "--query",
                                                                   "SELECT count(*) AS \"msg[0]\" FROM t"}));
  // A count of 3 shows that the refused DELETE removed no row of t.
  EXPECT_NE(count.out.find("3"), std::string::npos) << count.err;
}

// The server is stopped while the job reads the rows: the job names the
// row it stopped at and prints nothing of what it had read.
TEST_F(SourcesCli, ServerGoneMidResultPrintsNothing) {
  TempDir dir;
  const std::string out = dir.file("out");
  const std::string err = dir.file("err");
  // Row 50000 waits on the server, the rows before it already sent.
  Args args = joined(joined({KARVEL_CLI_PATH, "job"}, form),
                     {"--data", server_->uri(), "--query",
                      "SELECT name AS \"msg[0]\", CASE WHEN id = 50000 THEN pg_sleep(60)::text ELSE 'x' END AS "
                      "\"msg[1]\" FROM big ORDER BY id"});
  // argv points into args, which must stay alive until the spawn; posix_spawn needs the list to
  // end with a null.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Standard output and error go to files, so both can be read after the child has exited.
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  // argv[0] is a full path (KARVEL_CLI_PATH), which posix_spawn needs because, unlike
  // posix_spawnp, it does not search PATH.
  ASSERT_EQ(posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  // Wait until the server sleeps in the query, then stop it.
  bool sleeping = false;
  // Polls for up to 600 × 100 ms, about a minute. The DO block raises an exception unless some
  // backend waits on PgSleep, so run returns an empty string only once row 50000's query is
  // sleeping.
  for (int i = 0; i < 600 && !sleeping; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sleeping = server_->run("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE wait_event = 'PgSleep') "
                            "THEN RAISE EXCEPTION 'not yet'; END IF; END $$") == "";
  }
  ASSERT_TRUE(sleeping) << read_bytes(err);
  // Stops the server while the job waits on row 50000, with the earlier rows already received.
  server_->stop_now();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The job must exit on its own with status 2, not be killed by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(read_bytes(out), "");
  const std::string message = read_bytes(err);
  // rfind with a start of 0 returns 0 only when message begins with the expected text.
  EXPECT_EQ(message.rfind("karvel: data source '" + server_->uri() + "' the server stopped answering at row ", 0), 0u)
      << message;
  EXPECT_NE(message.find(": nothing written\n"), std::string::npos) << message;
  // The suite's later cases need a server again.
  delete server_;
  // why_not_ is updated here, so if the restart fails, later tests fail in SetUp with the reason.
  server_ = PostgresServer::start(why_not_).release();
  if (server_) why_not_ = server_->run(table_sql);
}

}  // namespace
}  // namespace karvel::test
