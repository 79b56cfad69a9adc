// GET /runs and GET /runs/NAME of `karvel serve --http` over real HTTP on
// loopback, against a run ledger made through the ledger's own API: they
// say what `karvel run list --json` and `karvel run status NAME --json`
// say, change nothing, and take no name that is not a run's.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "cli_process.h"
#include "http_serve.h"
#include "run/ledger.h"
#include "run/run_status.h"

namespace karvel::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json run_body(const httplib::Result& result) { return json::parse(result->body, nullptr, false); }

json cli_json(const std::vector<std::string>& args) {
  const CliRun run = run_karvel(args);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return json::parse(run.out, nullptr, false);
}

// Lock files in the folder beside the ledger, by name.
std::set<std::string> lock_files(const fs::path& ledger) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(ledger.parent_path() / "runs", error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Two runs, made as a coordinator makes them: "gala" with blocks printed
// by both printers and some tickets in doubt after a reset, "matinee"
// untouched.
void make_runs(run::Ledger& ledger) {
  run::RunSpec gala{.name = "gala", .inputs = "{}", .tickets = 100, .fingerprint = 7, .block_size = 10,
                    .printers = {"127.0.0.1:9101", "127.0.0.1:9102"}};
  ASSERT_TRUE(ledger.create_run(gala, 1000));
  auto first = ledger.claim("gala", 0, 10, 2000);
  ASSERT_TRUE(first && *first);
  run::PrinterRow one{.index = 0, .address = "127.0.0.1:9101", .last_outcome = "block 1 (tickets 1-10) printed",
                      .last_ms = 3000};
  ASSERT_TRUE(ledger.printed((*first)->id, 3000, &one));
  auto second = ledger.claim("gala", 1, 10, 4000);
  ASSERT_TRUE(second && *second);
  run::PrinterRow two{.index = 1, .address = "127.0.0.1:9102", .failures = 1,
                      .last_outcome = "block 2 (tickets 11-20) failed: reset", .last_ms = 5000};
  // Tickets 11-14 had bytes taken: in doubt; 15-20 free again.
  ASSERT_TRUE(ledger.failed((*second)->id, 15, 5000, "reset", &two));
  run::RunSpec matinee{.name = "matinee", .inputs = "{}", .tickets = 40, .fingerprint = 9, .block_size = 5,
                       .printers = {"queue:box-office"}};
  ASSERT_TRUE(ledger.create_run(matinee, 6000));
}

TEST(HttpRuns, SayWhatRunStatusSays) {
  HttpServe serve;  // its state folder, and so its ledger, is the test's own
  const fs::path path = run::Ledger::default_path();
  {
    auto ledger = run::Ledger::open(path);
    ASSERT_TRUE(ledger) << ledger.error().message;
    make_runs(**ledger);
  }
  // A coordinator holds "matinee" while the server reads it.
  run::CoordinatorLock held(path, "matinee", true);
  ASSERT_TRUE(held.held());
  auto client = serve.client();

  auto listed = client.Get("/runs");
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->status, 200);
  EXPECT_EQ(listed->get_header_value("Content-Type"), "application/json");
  const json runs = run_body(listed)["runs"];
  EXPECT_EQ(runs, cli_json({"run", "list", "--json"}));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]["name"], "gala");
  EXPECT_EQ(runs[0]["running"], false);
  EXPECT_EQ(runs[1]["running"], true);

  for (const std::string name : {"gala", "matinee"}) {
    SCOPED_TRACE(name);
    auto shown = client.Get("/runs/" + name);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_EQ(run_body(shown), cli_json({"run", "status", name, "--json"}));
  }
  const json gala = run_body(client.Get("/runs/gala"));
  EXPECT_EQ(gala["counts"], json({{"not_sent", 86}, {"on_its_way", 0}, {"printed", 10}, {"in_doubt", 4}, {"void", 0}}));
  EXPECT_EQ(gala["in_doubt"], json::parse(R"([{"first": 11, "last": 14}])"));
  EXPECT_EQ(gala["printers"][1]["last_outcome"], "block 2 (tickets 11-20) failed: reset");
  EXPECT_EQ(gala["printers"][0]["tickets"], 10);
}

struct RunRequest {
  const char* name;
  const char* method;
  const char* path;
  int status;
  const char* code;
};

TEST(HttpRuns, ReadOnlyAndNoNameLeadsOutOfTheLedgerFolder) {
  HttpServe serve;
  const fs::path path = run::Ledger::default_path();
  {
    auto ledger = run::Ledger::open(path);
    ASSERT_TRUE(ledger) << ledger.error().message;
    make_runs(**ledger);
  }
  ASSERT_TRUE(run::coordinator_running(path, "gala") == false);  // makes gala.lock, as any reader does
  const std::set<std::string> locks_before = lock_files(path);
  auto client = serve.client();
  const std::vector<RunRequest> cases = {
      {"no such run", "GET", "/runs/encore", 404, "run_not_found"},
      {"up and out", "GET", "/runs/..%2F..%2Fetc%2Fpasswd", 404, "run_not_found"},
      {"up, unescaped", "GET", "/runs/../runs.db", 404, "run_not_found"},
      {"the ledger's own folder", "GET", "/runs/.", 404, "run_not_found"},
      {"a hidden name", "GET", "/runs/.gala", 404, "run_not_found"},
      {"a slash inside", "GET", "/runs/gala%2Fx", 404, "run_not_found"},
      {"below a run", "GET", "/runs/gala/blocks", 404, "run_not_found"},
      {"a name too long", "GET", "/runs/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 404, "run_not_found"},
      {"a quote and a NUL", "GET", "/runs/a%22b%00", 404, "run_not_found"},
      {"a parameter of the runs", "GET", "/runs?state=started", 400, "unknown_parameter"},
      {"a parameter of a run", "GET", "/runs/gala?json=1", 400, "unknown_parameter"},
      {"start one", "POST", "/runs", 405, "method_not_allowed"},
      {"stop one", "POST", "/runs/gala", 405, "method_not_allowed"},
      {"resolve one", "PUT", "/runs/gala", 405, "method_not_allowed"},
      {"drop one", "DELETE", "/runs/gala", 405, "method_not_allowed"},
  };
  for (const RunRequest& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Request request;
    request.method = c.method;
    request.path = c.path;
    if (std::string(c.method) != "GET") {
      request.body = "{}";
      request.set_header("Content-Type", "application/json");
    }
    auto result = client.send(request);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, c.status) << result->body;
    EXPECT_EQ(run_body(result)["code"], c.code) << result->body;
    if (c.status == 405) EXPECT_EQ(result->get_header_value("Allow"), "GET, HEAD");
  }
  // Nothing changed: no lock file made for a name, no run stopped.
  EXPECT_EQ(lock_files(path), locks_before);
  const json gala = cli_json({"run", "status", "gala", "--json"});
  EXPECT_EQ(gala["stop_requested"], false);
  EXPECT_EQ(gala["counts"]["printed"], 10);
}

TEST(HttpRuns, NoLedgerIsNoRunAndIsNotMade) {
  HttpServe serve;
  auto client = serve.client();
  auto listed = client.Get("/runs");
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->status, 200);
  EXPECT_EQ(run_body(listed), json::parse(R"({"runs": []})"));
  auto shown = client.Get("/runs/gala");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->status, 404);
  EXPECT_FALSE(fs::exists(run::Ledger::default_path()));
}

}  // namespace
}  // namespace karvel::test
