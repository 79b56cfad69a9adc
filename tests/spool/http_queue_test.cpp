// POST /print?queue=NAME of `karvel serve --http` against a real cupsd of
// the test's own, whose raw queues deliver to a reader on 127.0.0.1 or to
// a port that refuses: the answer, the bytes the reader got, and the job
// log agree, and say what `karvel send --queue` says.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cli_process.h"
#include "http_serve.h"
#include "loopback_server.h"
#include "scratch_spooler.h"
#include "spooler_fixture.h"

namespace karvel::test {
namespace {

using nlohmann::json;

constexpr const char* token = "0123456789abcdef-queue-token";

std::string device(std::uint16_t port, const std::string& options = "") {
  return "socket://127.0.0.1:" + std::to_string(port) + options;
}

class HttpQueuePrint : public SpoolerTest<HttpQueuePrint> {
 protected:
  static void SetUpTestSuite() {
    SpoolerTest::SetUpTestSuite();
    // The server, and every karvel the test runs, reach this spooler only.
    if (spooler_) ::setenv("CUPS_SERVER", spooler_->socket_path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    SpoolerTest::TearDownTestSuite();
    ::unsetenv("CUPS_SERVER");
  }

  void SetUp() override {
    SpoolerTest::SetUp();
    if (!ready()) return;
    write_bytes(files_.file("token"), std::string(token) + "\n");
  }

  // A server that may print through `queues` and nowhere else.
  std::unique_ptr<HttpServe> serve_allowing(const std::vector<std::string>& queues) const {
    std::vector<std::string> options = {"--token-file", files_.file("token")};
    for (const std::string& queue : queues) options.insert(options.end(), {"--allow-print", "queue:" + queue});
    return std::make_unique<HttpServe>(options);
  }

  static httplib::Result post_print(const HttpServe& serve, const std::string& query) {
    httplib::Client client = serve.client();
    // The spooler is followed for as long as the request asks.
    client.set_read_timeout(90);
    return client.Post("/print?" + query, {{"Authorization", std::string("Bearer ") + token}}, startup_job(),
                       "application/octet-stream");
  }

  // The job log the server wrote, one record a line.
  static std::vector<json> logged_records() {
    const CliRun logged = run_karvel({"log", "--json"});
    std::vector<json> records;
    std::size_t at = 0;
    for (std::size_t end = logged.out.find('\n'); end != std::string::npos; end = logged.out.find('\n', at)) {
      records.push_back(json::parse(logged.out.substr(at, end - at), nullptr, false));
      at = end + 1;
    }
    return records;
  }

  TempDir files_;
};

TEST_F(HttpQueuePrint, ACompletedJobIsAnsweredWithTheRecordTheLogHolds) {
  LoopbackServer reader;
  spooler_->add_raw_queue("http-tickets", device(reader.port()));
  const auto serve = serve_allowing({"http-tickets"});

  const auto printed = post_print(*serve, "queue=http-tickets");

  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->status, 200) << printed->body << spooler_->log();
  const json answer = json::parse(printed->body, nullptr, false);
  EXPECT_FALSE(answer.contains("code")) << printed->body;
  std::smatch number;
  const std::string spooler_job = answer.value("spooler_job", "");
  ASSERT_TRUE(std::regex_match(spooler_job, number, std::regex("http-tickets-([0-9]+)"))) << printed->body;
  EXPECT_EQ(answer["message"], "the spooler completed job " + spooler_job);
  EXPECT_EQ(answer["job"]["queue"], "http-tickets");
  EXPECT_EQ(answer["job"]["result"], "complete");
  EXPECT_EQ(answer["outcome"], "printed");
  EXPECT_EQ(answer["job"]["outcome"], "printed");
  EXPECT_EQ(answer["job"]["bytes"], startup_job().size());
  EXPECT_EQ(reader.received(), startup_job());
  const std::vector<json> records = logged_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], answer["job"]);
}

// A job whose end the spooler has not reached is neither printed nor
// failed: 202, with the record and the wording of `karvel send --queue`.
TEST_F(HttpQueuePrint, AJobNotDoneWhenTheWaitEndsIsAnsweredAsStillInTheQueue) {
  ClosedPort refusing;
  // Behind the default policy the device is retried for days.
  spooler_->add_raw_queue("http-retrying", device(refusing.port()));
  const auto serve = serve_allowing({"http-retrying"});
  struct Case {
    const char* name;
    const char* wait;
    const char* code;
    std::string reason;  // with N for the spooler's job number
  };
  const std::vector<Case> cases = {
      {"followed for a second", "1", "still_queued",
       "job http-retrying-N still queued after 1 s: .*; the job stays in the queue"},
      {"handed over", "0", "not_followed",
       "handed to the spooler as job http-retrying-N and not followed \\(--wait 0\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto printed = post_print(*serve, std::string("queue=http-retrying&wait=") + c.wait);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->status, 202) << printed->body;
    const json answer = json::parse(printed->body, nullptr, false);
    EXPECT_EQ(answer["code"], c.code);
    // The answer's kind is the record's, and the code says it.
    EXPECT_EQ(answer["outcome"], c.code);
    EXPECT_EQ(answer["job"]["outcome"], c.code);
    const std::string spooler_job = answer.value("spooler_job", "");
    std::smatch number;
    ASSERT_TRUE(std::regex_match(spooler_job, number, std::regex("http-retrying-([0-9]+)"))) << printed->body;
    const std::string reason = std::regex_replace(c.reason, std::regex("N"), number[1].str());
    EXPECT_TRUE(std::regex_match(answer.value("message", ""), std::regex(reason))) << printed->body;
    EXPECT_EQ(answer["job"]["result"], "failed");
    EXPECT_EQ(answer["job"]["reason"], answer["message"]);
    const std::vector<json> records = logged_records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), answer["job"]);
  }
  // The command line says the same of a job it followed as long.
  const CliRun sent = run_karvel({"send", "--queue", "http-retrying", "--wait", "1"});
  EXPECT_EQ(sent.exit_status, 1);
  EXPECT_TRUE(std::regex_match(
      sent.err, std::regex("karvel: job http-retrying-[0-9]+ still queued after 1 s: .*; the job stays in the queue\n")))
      << sent.err;
}

// The spooler ended the job, or took none: 502, as `karvel send --queue`
// exits 1.
TEST_F(HttpQueuePrint, AJobTheSpoolerDidNotPrintIsAFailedPrint) {
  ClosedPort refusing;
  // The device is given up after a second, and the job with it.
  spooler_->add_raw_queue("http-aborting", device(refusing.port(), "/?contimeout=1"));
  const auto serve = serve_allowing({"http-aborting", "http-missing"});
  struct Case {
    const char* name;
    const char* query;
    const char* message;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {"aborted by the spooler", "queue=http-aborting&wait=60", "job http-aborting-[0-9]+ aborted: .*", "aborted"},
      {"no such queue", "queue=http-missing", "no queue 'http-missing' on the print spooler at .*", "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto printed = post_print(*serve, c.query);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->status, 502) << printed->body << spooler_->log();
    const json answer = json::parse(printed->body, nullptr, false);
    EXPECT_EQ(answer["code"], "print_failed");
    EXPECT_EQ(answer["outcome"], c.outcome) << printed->body;
    EXPECT_EQ(answer["job"]["outcome"], c.outcome) << printed->body;
    EXPECT_TRUE(std::regex_match(answer.value("message", ""), std::regex(c.message))) << printed->body;
    EXPECT_EQ(answer["job"]["result"], "failed");
    EXPECT_EQ(answer["job"]["reason"], answer["message"]);
    const std::vector<json> records = logged_records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), answer["job"]);
  }
}

TEST_F(HttpQueuePrint, RefusesAQueueNotAllowedAndLogsNothing) {
  ClosedPort device_port;  // never reached
  spooler_->add_raw_queue("http-other", device(device_port.port()));
  const auto serve = serve_allowing({"http-allowed"});
  struct Case {
    const char* name;
    const char* query;
    int status;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"a queue the spooler has", "queue=http-other", 403, "queue_not_allowed"},
      {"a printer", "printer=127.0.0.1:9", 403, "printer_not_allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto printed = post_print(*serve, c.query);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->status, c.status) << printed->body;
    EXPECT_EQ(json::parse(printed->body, nullptr, false)["code"], c.code);
  }
  EXPECT_TRUE(logged_records().empty());
}

}  // namespace
}  // namespace karvel::test
