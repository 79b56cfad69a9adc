// The HTTP interface of `karvel serve` over real HTTP on loopback: every
// endpoint, the answers of its errors, and printing judged as `karvel send`
// judges it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "http_serve.h"
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <filesystem>
#include "joblog/job_record.h"
#include "misbehaving_printer.h"

namespace karvel::test {
namespace {

using nlohmann::json;
using Behaviour = MisbehavingPrinter::Behaviour;

std::string loopback(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// Parses without throwing, so a body that is not JSON gives a discarded value and the expectation
// fails instead of aborting. It reads result->body, so callers first ASSERT_TRUE that a response
// arrived.
json body_of(const httplib::Result& result) { return json::parse(result->body, nullptr, false); }

// Returns the bytes the CLI wrote to path. On a non-zero exit it returns the CLI's error text
// instead, so the byte comparison that follows fails and shows that text rather than comparing an
// old or missing file.
std::string render_file(const std::vector<std::string>& args, const std::string& path) {
  const CliRun run = run_karvel(args);
  if (run.exit_status != 0) return "karvel render failed: " + run.err;
  return read_bytes(path);
}

// One serve instance numbers HTTP jobs and raw-port jobs in a single sequence starting at 1, so
// the posted job is 1 and the sent one is 2.
TEST(HttpJobs, PostedJobIsKeptListedAndServedAsTheRawPortKeepsIt) {
  HttpServe serve;
  auto client = serve.client();
  const std::string& job = startup_job();

  auto posted = client.Post("/jobs", job, "application/octet-stream");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 201) << posted->body;
  EXPECT_EQ(posted->get_header_value("Location"), "/jobs/1");
  const json made = body_of(posted);
  EXPECT_EQ(made["number"], 1);
  EXPECT_EQ(made["bytes"], job.size());
  EXPECT_EQ(made["tickets"], 1);
  EXPECT_EQ(made["complete"], true);
  // Waits for the server's own line about job 1 before reading job-1.prn from its out folder.
  EXPECT_TRUE(serve.process().wait_for("job 1 from 127.0.0.1:"));
  EXPECT_EQ(read_bytes(serve.out("job-1.prn")), job);

  // A job sent to the raw port is listed beside it, newest first.
  const CliRun sent = run_karvel({"send", "--printer", loopback(serve.raw_port())});
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  // The listing is read only after the server reports job 2; otherwise it could still hold one
  // entry.
  ASSERT_TRUE(serve.process().wait_for("job 2 from"));
  auto listing = client.Get("/jobs");
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->status, 200);
  // Newest first: index 0 is job 2, and index 1 must equal the 201 answer exactly, so a listing
  // entry and the POST answer share one shape.
  const json jobs = body_of(listing)["jobs"];
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0]["number"], 2);
  EXPECT_EQ(jobs[1], made);
  // limit=1 keeps only the newest entry.
  auto limited = client.Get("/jobs?limit=1");
  ASSERT_TRUE(limited);
  EXPECT_EQ(body_of(limited)["jobs"].size(), 1u);

  auto one = client.Get("/jobs/1");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->status, 200);
  // A job with no findings still carries findings_list, as an empty array rather than an absent
  // key.
  EXPECT_EQ(body_of(one)["findings_list"], json::array());

  // The ".prn" suffix on a job number serves the job's stored bytes, which must match what was
  // posted byte for byte.
  auto bytes = client.Get("/jobs/1.prn");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->status, 200);
  EXPECT_EQ(bytes->body, job);
  // Ticket pictures are numbered from 1 within a job: job 2, ticket 1 is the file job-2-1.png in
  // the out folder.
  auto picture = client.Get("/jobs/2/tickets/1.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(picture->body, read_bytes(serve.out("job-2-1.png")));
}

TEST(HttpJobs, FindingsOfAJobAreListed) {
  HttpServe serve;
  auto client = serve.client();
  // These bytes yield at least one finding, and the first one must sit at offset 0, the job's
  // first byte.
  auto posted = client.Post("/jobs", "<ZZ>hello<p>", "application/octet-stream");
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 201) << posted->body;
  EXPECT_GE(body_of(posted)["findings"].get<int>(), 1);
  auto one = client.Get("/jobs/1");
  ASSERT_TRUE(one);
  const json findings = body_of(one)["findings_list"];
  ASSERT_GE(findings.size(), 1u);
  EXPECT_EQ(findings[0]["offset"], 0);
  EXPECT_FALSE(findings[0]["message"].get<std::string>().empty());
}

TEST(HttpRender, PicturesAreTheBytesOfKarvelRender) {
  HttpServe serve;
  auto client = serve.client();
  const std::string& job = startup_job();
  // The job is also written to scratch, so the CLI renders exactly the bytes the server was
  // posted.
  write_bytes(serve.scratch("job.prn"), job);

  auto png = client.Post("/render", job, "application/octet-stream");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->status, 200) << png->body;
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  // The CLI call names no ticket, so the default HTTP render must draw what the CLI draws by
  // default.
  EXPECT_EQ(png->body, render_file({"render", "--job", serve.scratch("job.prn"), "-o", serve.scratch("cli.png")},
                                   serve.scratch("cli.png")));

  // dpi and size map onto the CLI's --dpi and --size. copy=1 has no CLI counterpart here, so
  // choosing ticket 1 must equal the CLI default.
  auto large = client.Post("/render?dpi=300&size=4x2&copy=1", job, "application/octet-stream");
  ASSERT_TRUE(large);
  EXPECT_EQ(large->status, 200) << large->body;
  EXPECT_EQ(large->body, render_file({"render", "--job", serve.scratch("job.prn"), "--dpi", "300", "--size", "4x2",
                                      "-o", serve.scratch("cli300.png")},
                                     serve.scratch("cli300.png")));

  // The Accept header alone switches the answer to PDF. With copy=all and two concatenated
  // tickets, X-Karvel-Tickets reports 2.
  const httplib::Headers pdf_please = {{"Accept", "application/pdf"}};
  auto pdf = client.Post("/render?copy=all", pdf_please, job + job, "application/octet-stream");
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->status, 200) << pdf->body;
  EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
  EXPECT_EQ(pdf->get_header_value("X-Karvel-Tickets"), "2");
  write_bytes(serve.scratch("two.prn"), job + job);
  // The same two-ticket bytes rendered with --all must give an identical PDF.
  EXPECT_EQ(pdf->body, render_file({"render", "--job", serve.scratch("two.prn"), "--all", "-o", serve.scratch("cli.pdf")},
                                   serve.scratch("cli.pdf")));
  // Rendering stores nothing in the job folder.
  EXPECT_TRUE(job_files(serve).empty());
}

// The HTTP answer must be the exact text `karvel check --json` prints. The CLI exits 1 for these
// settings, while the HTTP answer is still 200.
TEST(HttpCheck, AnswersWhatKarvelCheckJsonWrites) {
  HttpServe serve;
  auto client = serve.client();
  // The third value holds a quote and a backslash, so argv and the query string must deliver it
  // unchanged.
  const std::vector<std::string> sets = {"font[0]=EAN13", "msg[0]=4006381333937", "msg[2]=<Z\"\\Z>"};
  std::vector<std::string> args = {"check", "--json", "--blank"};
  // Each setting becomes two argv items, "--set" and its value.
  for (const std::string& set : sets) args.insert(args.end(), {"--set", set});
  // --blank is the settings file the blank form saves to.
  const CliRun saved = run_karvel({"save", "--blank", "-o", serve.scratch("blank.txt")});
  ASSERT_EQ(saved.exit_status, 0) << saved.err;
  const CliRun cli = run_karvel(args);
  // The expected exit status for these settings is 1.
  ASSERT_EQ(cli.exit_status, 1) << cli.err;

  std::string query = "/check?form=settings";
  // encode_query_param percent-encodes the brackets, '=', quote and backslash, so each set value
  // arrives whole.
  for (const std::string& set : sets) query += "&set=" + httplib::detail::encode_query_param(set);
  auto checked = client.Post(query, read_bytes(serve.scratch("blank.txt")), "text/plain");
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->status, 200);
  EXPECT_EQ(checked->body, cli.out);

  // An empty settings body is compared with `check --json` without --blank, so it must check the
  // start-up settings.
  auto start_up = client.Post("/check?form=settings", "", "text/plain");
  ASSERT_TRUE(start_up);
  EXPECT_EQ(start_up->body, run_karvel({"check", "--json"}).out);

  // Without form=settings the body is job bytes. Their findings have a null slot and the code
  // "printer_command".
  auto job = client.Post("/check", "<ZZ>hello<p>", "application/octet-stream");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->status, 200);
  const json findings = body_of(job);
  ASSERT_GE(findings.size(), 1u);
  EXPECT_EQ(findings[0]["slot"], nullptr);
  EXPECT_EQ(findings[0]["code"], "printer_command");

  // grade=1: the grades `karvel check --grade --json` writes, for a form
  // and for job bytes alike.
  auto graded = client.Post("/check?form=settings&grade=1&growth=0.5", "", "text/plain");
  ASSERT_TRUE(graded);
  EXPECT_EQ(graded->status, 200);
  EXPECT_EQ(graded->body, run_karvel({"check", "--grade", "--growth", "0.5", "--json"}).out);
  // The bytes `karvel job` prints are graded as a job and give a single grade with a null slot.
  auto graded_job = client.Post("/check?grade=1", run_karvel({"job"}).out, "application/octet-stream");
  ASSERT_TRUE(graded_job);
  EXPECT_EQ(graded_job->status, 200);
  const json grades = body_of(graded_job);
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(grades[0]["slot"], nullptr);
  // The start-up ticket's one symbol, as the form's own grading says.
  EXPECT_EQ(grades[0]["letter"], json::parse(run_karvel({"check", "--grade", "--json"}).out)[0]["letter"]);

  // row%5B20%5D is row[20] percent-encoded. A setting the form refuses answers 400 bad_form, not
  // 200 with findings.
  auto bad = client.Post("/check?form=settings&set=row%5B20%5D=5", "", "text/plain");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(body_of(bad)["code"], "bad_form");
}

// One refused request: name labels the trace, path may carry a query, and the body is a
// std::string so it can hold job bytes. status and code are the expected answer.
struct ErrorCase {
  const char* name;
  const char* method;
  const char* path;
  std::string body;
  int status;
  const char* code;
};

// Requests are built by hand and sent with client.send, so any method, such as DELETE, and paths
// holding %2F reach the server as written.
TEST(HttpErrors, EveryEndpointAnswersItsErrorsAsJson) {
  HttpServe serve;
  auto client = serve.client();
  // Job 1 exists first, so the cases on /jobs/1 are refused for their parameter or method, not for
  // a missing job.
  ASSERT_TRUE(client.Post("/jobs", startup_job(), "application/octet-stream"));
  const std::string job = startup_job();
  // A path that is not a plain job number (a name, a leading zero) answers not_found, while a
  // well-formed number with no job answers job_not_found.
  const std::vector<ErrorCase> cases = {
      {"unknown path", "GET", "/etc/passwd", "", 404, "not_found"},
      {"a name, not a number", "GET", "/jobs/..%2Fjobs.log", "", 404, "not_found"},
      {"a leading zero", "GET", "/jobs/01", "", 404, "not_found"},
      {"no such job", "GET", "/jobs/7", "", 404, "job_not_found"},
      {"no such ticket", "GET", "/jobs/1/tickets/9.png", "", 404, "file_not_found"},
      {"no such job's bytes", "GET", "/jobs/7.prn", "", 404, "job_not_found"},
      {"a bad limit", "GET", "/jobs?limit=0", "", 400, "bad_limit"},
      {"an unknown parameter", "GET", "/jobs?x=1", "", 400, "unknown_parameter"},
      {"a parameter of the page", "GET", "/?x=1", "", 400, "unknown_parameter"},
      {"a parameter of its script", "GET", "/page.js?v=2", "", 400, "unknown_parameter"},
      {"a parameter of a job", "GET", "/jobs/1?limit=1", "", 400, "unknown_parameter"},
      {"a parameter of a job's bytes", "GET", "/jobs/1.prn?download", "", 400, "unknown_parameter"},
      {"a parameter of a picture", "GET", "/jobs/1/tickets/1.png?dpi=300", "", 400, "unknown_parameter"},
      {"render by GET", "GET", "/render", "", 405, "method_not_allowed"},
      {"post to a job", "POST", "/jobs/1", "x", 405, "method_not_allowed"},
      {"another method", "DELETE", "/jobs/1", "", 405, "method_not_allowed"},
      {"empty job", "POST", "/jobs", "", 400, "empty_job"},
      {"render an empty job", "POST", "/render", "", 400, "no_ticket"},
      {"render beyond the job", "POST", "/render?copy=2", job, 400, "no_such_ticket"},
      {"render a bad copy", "POST", "/render?copy=0", job, 400, "bad_parameter"},
      {"render a bad dpi", "POST", "/render?dpi=150", job, 400, "bad_parameter"},
      {"render a bad size", "POST", "/render?size=6", job, 400, "bad_parameter"},
      {"render a size beyond the printer", "POST", "/render?size=40x3", job, 400, "bad_parameter"},
      {"every ticket in one PNG", "POST", "/render?copy=all", job, 400, "one_ticket_per_png"},
      {"check a set without a form", "POST", "/check?set=msg%5B0%5D=A", job, 400, "bad_parameter"},
      {"check another form", "POST", "/check?form=blank", "", 400, "bad_parameter"},
      {"check an empty job", "POST", "/check", "", 400, "empty_job"},
      {"check a growth without grading", "POST", "/check?growth=1", job, 400, "bad_parameter"},
      {"check a growth beyond a head", "POST", "/check?grade=1&growth=9", job, 400, "bad_parameter"},
      {"check a grade that is no flag", "POST", "/check?grade=yes", job, 400, "bad_parameter"},
      {"print while printing is off", "POST", "/print?printer=127.0.0.1", job, 403, "printing_off"},
  };
  for (const ErrorCase& c : cases) {
    // Labels every failure inside this iteration with the case's name.
    SCOPED_TRACE(c.name);
    httplib::Request request;
    request.method = c.method;
    request.path = c.path;
    request.body = c.body;
    // Every POST, even an empty one, carries the same content type as the accepted posts, so each
    // case differs from them only in what it names.
    if (!c.body.empty() || std::string(c.method) == "POST") request.set_header("Content-Type", "application/octet-stream");
    auto result = client.send(request);
    // If no response arrives, the transport error is printed.
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, c.status) << result->body;
    // Every refusal, 404 and 405 included, answers JSON with a code and a non-empty message.
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(body_of(result)["code"], c.code) << result->body;
    EXPECT_FALSE(body_of(result)["message"].get<std::string>().empty());
    // A method refused says which ones are taken.
    if (c.status == 405) {
      const std::string allow = result->get_header_value("Allow");
      EXPECT_FALSE(allow.empty());
      EXPECT_EQ(allow.find(c.method), std::string::npos) << allow;
    }
  }
  // None of them made a job.
  EXPECT_EQ(job_files(serve), (std::vector<std::string>{"job-1-1.png", "job-1.prn"}));
}

// No --allow-origin is given, so a request from another origin gets no Access-Control-Allow-Origin
// header.
TEST(HttpPage, IsServedWithItsPolicyAndNoCrossOriginAnswer) {
  HttpServe serve;
  auto client = serve.client();
  auto page = client.Get("/", {{"Origin", "http://elsewhere.test"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::string policy = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
  EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
  // The page loads its script by path from this server, which is what "script-src 'self'" permits.
  EXPECT_NE(page->body.find("/page.js"), std::string::npos);
  // Nothing from outside: no address of another host in the page.
  for (const char* path : {"/", "/page.js", "/page.css"}) {
    auto part = client.Get(path);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 200) << path;
    EXPECT_EQ(part->body.find("http://"), std::string::npos) << path;
    EXPECT_EQ(part->body.find("https://"), std::string::npos) << path;
  }
  // Without an allowed origin, a preflight OPTIONS request is refused with 405.
  auto preflight = client.Options("/jobs", {{"Origin", "http://elsewhere.test"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 405);
}

TEST(HttpPage, AnswersTheOneOriginAllowed) {
  // Only this exact origin, scheme and port included, is echoed back.
  HttpServe serve({"--allow-origin", "http://bench.test:8080"});
  auto client = serve.client();
  auto allowed = client.Get("/jobs", {{"Origin", "http://bench.test:8080"}});
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://bench.test:8080");
  auto other = client.Get("/jobs", {{"Origin", "http://other.test"}});
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  auto preflight = client.Options("/render", {{"Origin", "http://bench.test:8080"},
                                              {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(preflight);
  // The allowed origin's preflight answers 204 and names GET and POST as the methods.
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET, POST");
}

// Print tests need a token file and an allowed printer. options() writes the file and must be
// called before HttpServe is built from its result.
class HttpPrint : public ::testing::Test {
 protected:
  static constexpr const char* token = "0123456789abcdef-secret";
  std::vector<std::string> options(std::uint16_t printer) const {
    write_bytes(tokens_.file("token"), std::string(token) + "\n");
    // --allow-print names one exact address and port. Printing elsewhere is refused, as the later
    // cases show.
    return {"--allow-print", loopback(printer), "--token-file", tokens_.file("token")};
  }
  // Builds an Authorization header with a bearer token, the right one by default. Cases pass
  // altered tokens.
  static httplib::Headers bearer(const std::string& t = token) { return {{"Authorization", "Bearer " + t}}; }
  // Keeps the token file in its own folder, apart from the server's out folder.
  TempDir tokens_;
};

TEST_F(HttpPrint, AResetIsSaidAndLoggedAsKarvelSendSaysIt) {
  // This printer resets the connection after 100 bytes, so the print fails partway.
  MisbehavingPrinter bad({.behaviour = Behaviour::reset_after, .bytes = 100});
  HttpServe serve(options(bad.port()));
  auto client = serve.client();
  const std::string& job = startup_job();
  auto printed = client.Post("/print?printer=" + loopback(bad.port()), bearer(), job, "application/octet-stream");
  ASSERT_TRUE(printed);
  // A failed print answers 502 with print_failed. The message equals the reason in the job record.
  EXPECT_EQ(printed->status, 502) << printed->body;
  const json answer = body_of(printed);
  EXPECT_EQ(answer["code"], "print_failed");
  EXPECT_EQ(answer["job"]["result"], "failed");
  EXPECT_EQ(answer["message"], answer["job"]["reason"]);
  // Told by its kind, in the answer and in the record alike.
  EXPECT_EQ(answer["outcome"], "reset") << printed->body;
  EXPECT_EQ(answer["job"]["outcome"], "reset") << printed->body;
  // The job log holds the very record the answer carries.
  const CliRun logged = run_karvel({"log", "--json"});
  ASSERT_EQ(logged.exit_status, 0) << logged.err;
  EXPECT_EQ(json::parse(logged.out), answer["job"]);
  // `karvel send` to a printer that does the same says the same.
  MisbehavingPrinter same({.behaviour = Behaviour::reset_after, .bytes = 100});
  const CliRun sent = run_karvel({"send", "--printer", loopback(same.port())});
  EXPECT_EQ(sent.exit_status, 1);
  const CliRun both = run_karvel({"log", "--json"});
  // The log now has two lines, the HTTP print first. This keeps the second line: the text after
  // the first newline, cut at the next one.
  const std::string second = both.out.substr(both.out.find('\n') + 1);
  const auto by_send = joblog::parse_json_line(second.substr(0, second.find('\n')));
  // parse_json_line yields an empty result on a line it cannot read, checked here before it is
  // used.
  ASSERT_TRUE(by_send);
  EXPECT_EQ(by_send->complete, false);
  EXPECT_EQ(by_send->outcome, JobOutcome::reset) << by_send->reason;
}

TEST_F(HttpPrint, AJobThePrinterTookIsLoggedComplete) {
  MisbehavingPrinter good({.behaviour = Behaviour::read_all});
  HttpServe serve(options(good.port()));
  auto client = serve.client();
  // Two start-up tickets back to back. The record must count 2 tickets from these bytes.
  const std::string two_tickets = startup_job() + startup_job();
  auto printed = client.Post("/print?printer=" + loopback(good.port()), bearer(), two_tickets,
                             "application/octet-stream");
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->status, 200) << printed->body;
  EXPECT_EQ(body_of(printed)["job"]["result"], "complete");
  EXPECT_EQ(body_of(printed)["outcome"], "printed");
  EXPECT_EQ(body_of(printed)["job"]["outcome"], "printed");
  EXPECT_EQ(body_of(printed)["job"]["job"], 1);
  EXPECT_EQ(body_of(printed)["job"]["tickets"], 2);  // counted from the bytes, as the printer ends them
  // The printer must have received exactly the posted bytes, both tickets, once.
  EXPECT_EQ(good.received(), two_tickets);
}

// A process stopped while it holds the job log's lock: the job is printed
// once and answered within the log's bounded wait, saying it is not logged,
// so a client never retries a job that printed.
TEST_F(HttpPrint, ALockHeldByAStoppedProcessIsAnsweredNotLogged) {
  MisbehavingPrinter good({.behaviour = Behaviour::read_all});
  HttpServe serve(options(good.port()));
  // XDG_STATE_HOME must be set for this test. The lock path built from it is the one the expected
  // log_error names.
  const std::string folder = std::string(::getenv("XDG_STATE_HOME")) + "/karvel";
  // The folder must exist for the child's open with O_CREAT to succeed.
  std::filesystem::create_directories(folder);
  // The child takes an exclusive flock on the log's lock file and then stops itself, so the lock
  // stays held with no process running. It uses _exit so it never runs the parent's exit handlers.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open((folder + "/jobs.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ::flock(fd, LOCK_EX);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  // WUNTRACED returns once the child has stopped, so the lock is surely held before the print
  // request is sent.
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  auto client = serve.client();
  // The 20 s read timeout lies far past the log's 2 s lock wait, so a missing answer means the
  // server hung.
  client.set_read_timeout(20, 0);  // far past the wait for the lock
  const std::string& job = startup_job();
  auto printed = client.Post("/print?printer=" + loopback(good.port()), bearer(), job, "application/octet-stream");
  ::kill(holder, SIGKILL);
  ::waitpid(holder, &status, 0);
  // Checked only after the child is killed and reaped, so a failing assertion never leaves it
  // stopped while holding the lock.
  ASSERT_TRUE(printed) << "no answer";
  EXPECT_EQ(printed->status, 200) << printed->body;
  const json answer = body_of(printed);
  EXPECT_EQ(answer["job"]["result"], "complete");
  // The print completes and answers 200, yet says the job is not logged, with the lock path and
  // the 2 s wait.
  EXPECT_EQ(answer["log_error"], "job log: cannot lock " + folder + "/jobs.lock: another process has held it for over 2 s");
  EXPECT_EQ(good.received(), job);
}

// The token must match exactly: one changed letter, one extra character or another scheme all give
// 401.
TEST_F(HttpPrint, RefusesWithoutTheTokenOrBeyondTheAllowedPrinters) {
  MisbehavingPrinter printer({.behaviour = Behaviour::read_all});
  HttpServe serve(options(printer.port()));
  auto client = serve.client();
  const std::string target = "/print?printer=" + loopback(printer.port());
  struct Case {
    const char* name;
    std::string path;
    httplib::Headers headers;
    int status;
    const char* code;
  };
  // A host name is refused even though it may resolve to the allowed address. Only a printer is
  // allowed, so any queue is refused. wait applies only to queues, up to 600 seconds.
  const std::vector<Case> cases = {
      {"no token", target, {}, 401, "unauthorized"},
      {"a wrong token", target, bearer("0123456789abcdef-secreT"), 401, "unauthorized"},
      {"a longer token", target, bearer(std::string(token) + "x"), 401, "unauthorized"},
      {"another scheme", target, {{"Authorization", std::string("Basic ") + token}}, 401, "unauthorized"},
      {"a printer not allowed", "/print?printer=127.0.0.1:9", bearer(), 403, "printer_not_allowed"},
      {"a name for a printer", "/print?printer=localhost", bearer(), 403, "printer_not_allowed"},
      {"no target", "/print", bearer(), 400, "bad_parameter"},
      {"a queue not allowed", "/print?queue=tickets", bearer(), 403, "queue_not_allowed"},
      {"a wait past ten minutes", "/print?queue=tickets&wait=600.5", bearer(), 400, "bad_parameter"},
      {"a wait that is no number", "/print?queue=tickets&wait=1m", bearer(), 400, "bad_parameter"},
      {"a wait for a printer", target + "&wait=1", bearer(), 400, "bad_parameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = client.Post(c.path, c.headers, startup_job(), "application/octet-stream");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    EXPECT_EQ(body_of(result)["code"], c.code);
  }
  // Nothing reached the job log, and the token is nowhere in what the server said.
  EXPECT_EQ(run_karvel({"log", "--json"}).out, "");
  // The server is stopped first so its whole output can be searched. The token must appear nowhere
  // in it.
  serve.process().stop();
  EXPECT_EQ(serve.process().output().find(token), std::string::npos);
}

TEST(HttpOptions, RefusesPrintingItCannotDo) {
  TempDir dir;
  // --allow-print without --token-file is refused at start with exit status 2.
  const CliRun run = run_karvel({"serve", "--out", dir.file(""), "--http", "127.0.0.1:0", "--allow-print", "127.0.0.1"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.err.find("--allow-print needs --token-file"), std::string::npos) << run.err;
  // "queue:" with nothing after the colon is refused as naming no queue.
  const CliRun no_queue = run_karvel({"serve", "--out", dir.file(""), "--http", "127.0.0.1:0", "--allow-print", "queue:",
                                      "--token-file", dir.file("token")});
  EXPECT_EQ(no_queue.exit_status, 2);
  EXPECT_NE(no_queue.err.find("'queue:' names no queue"), std::string::npos) << no_queue.err;
  // --http takes only a numeric address and port, so a host name is refused.
  const CliRun name = run_karvel({"serve", "--out", dir.file(""), "--http", "localhost:0"});
  EXPECT_EQ(name.exit_status, 2);
  EXPECT_NE(name.err.find("not a numeric ADDRESS:PORT"), std::string::npos) << name.err;
  // A printer named, never looked up, could never be printed to: said at start.
  write_bytes(dir.file("token"), "0123456789abcdef-secret\n");
  // A printer given by name is refused at start, since printing to it could never pass the numeric
  // check.
  const CliRun printer_name = run_karvel({"serve", "--out", dir.file(""), "--http", "127.0.0.1:0", "--allow-print",
                                          "localhost:9100", "--token-file", dir.file("token")});
  EXPECT_EQ(printer_name.exit_status, 2);
  EXPECT_NE(printer_name.err.find("--allow-print: 'localhost:9100' names no numeric address"), std::string::npos)
      << printer_name.err;
  // A refusal at start prints nothing to standard output.
  EXPECT_EQ(printer_name.out, "");
}

TEST(HttpOptions, AnEmptyGrowthIsNoNumber) {
  // An empty --growth is refused with exit status 2, not read as zero.
  const CliRun run = run_karvel({"check", "--grade", "--growth", ""});
  EXPECT_EQ(run.exit_status, 2) << run.out;
  EXPECT_NE(run.err.find("--growth takes a number of dots, not an empty text"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace karvel::test
