// What a client can make the HTTP interface hold: a body beyond the cap is
// refused before a byte is stored however its length is written, a slow or
// silent client is cut off whatever length it declares, and many clients
// at once are each answered or refused cleanly.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "http_serve.h"

namespace karvel::test {
namespace {

using namespace std::chrono_literals;

// How long a test waits for the server before it gives up on it. Only a
// guard against a server that hangs: no test asserts how soon anything
// happens.
constexpr std::chrono::milliseconds hang_guard = 60s;
constexpr int hang_guard_ms = static_cast<int>(hang_guard.count());

// Polls until `done` holds; false only when the hang guard ran out first.
template <class Done>
bool eventually(Done done) {
  const auto give_up = std::chrono::steady_clock::now() + hang_guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(HttpJobs, AJobStillArrivingIsInProgressUntilItsPeerCloses) {
  HttpServe serve;
  auto client = serve.client();
  {
    RawClient printer(serve.raw_port());
    ASSERT_TRUE(printer.send("<RC10,10><F2>HALF"));
    // The job is made at its first byte.
    ASSERT_TRUE(eventually([&] { return !job_files(serve).empty(); }));
    for (const char* path : {"/jobs/1", "/jobs/1.prn", "/jobs/1/tickets/1.png"}) {
      SCOPED_TRACE(path);
      auto early = client.Get(path);
      ASSERT_TRUE(early);
      EXPECT_EQ(early->status, 409);
      EXPECT_NE(early->body.find("\"job_in_progress\""), std::string::npos) << early->body;
    }
    ASSERT_TRUE(printer.send("<p>"));
  }
  ASSERT_TRUE(serve.process().wait_for("job 1 from", 1, hang_guard_ms));
  auto done = client.Get("/jobs/1.prn");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, 200);
  EXPECT_EQ(done->body, "<RC10,10><F2>HALF<p>");
}

TEST(HttpLimits, ABodyBeyondTheCapGets413AndNothingIsStored) {
  HttpServe serve;
  for (const char* path : {"/jobs", "/render", "/check", "/print"}) {
    SCOPED_TRACE(path);
    RawClient client(serve.http_port());
    ASSERT_TRUE(client.connected());
    // 1 GiB and one byte declared; only a little sent.
    ASSERT_TRUE(client.send(std::string("POST ") + path +
                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741825\r\n\r\n" +
                            std::string(1000, 'x')));
    const std::string answer = client.read_until_closed(hang_guard);
    // Past the largest body any route takes: refused for its size before
    // anything else, /print (printing off here) too.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find("\"code\":\"too_large\""), std::string::npos) << answer;
  }
  EXPECT_TRUE(job_files(serve).empty());
  // A body that does not say its length is refused too.
  RawClient chunked(serve.http_port());
  ASSERT_TRUE(chunked.send("POST /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"));
  EXPECT_EQ(chunked.read_until_closed(hang_guard).rfind("HTTP/1.1 411", 0), 0u);
  EXPECT_TRUE(job_files(serve).empty());
}

// A length is read whole: leading zeros, or more digits than 64 bits hold,
// do not hide one past the cap; a length beside a chunked body is refused,
// as a body whose length is no number is. Nothing is stored for any.
TEST(HttpLimits, LengthsWrittenAnyWayAndMixedFramingAreRefusedBeforeAByteIsStored) {
  HttpServe serve;
  struct Framing {
    const char* what;
    std::string headers;
    int status;
    const char* code;
  };
  const Framing framings[] = {
      {"3 GiB padded to 31 digits", "Content-Length: 0000000000000000000003221225472\r\n", 413, "too_large"},
      {"1 GiB and a byte behind 40 zeros",
       "Content-Length: " + std::string(40, '0') + "1073741825\r\n", 413, "too_large"},
      // The library refuses this one itself, in its own words.
      {"more digits than 64 bits hold", "Content-Length: 123456789012345678901234567890\r\n", 413, nullptr},
      {"a length and chunks", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", 400, "mixed_framing"},
      {"chunks and a padded length", "Transfer-Encoding: chunked\r\nContent-Length: 00005\r\n", 400, "mixed_framing"},
  };
  for (const char* path : {"/jobs", "/render", "/check"}) {
    for (const Framing& f : framings) {
      SCOPED_TRACE(std::string(path) + ": " + f.what);
      RawClient client(serve.http_port());
      ASSERT_TRUE(client.connected());
      // Then a body as chunks, which a server that took the chunks would store.
      ASSERT_TRUE(client.send(std::string("POST ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + f.headers +
                              "\r\n5\r\nhello\r\n" + std::string(4000, 'x')));
      const std::string answer = client.read_until_closed(hang_guard);
      EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(f.status), 0), 0u) << answer;
      if (f.code != nullptr) {
        EXPECT_NE(answer.find(std::string("\"code\":\"") + f.code + "\""), std::string::npos) << answer;
      }
    }
  }
  EXPECT_TRUE(job_files(serve).empty());
  EXPECT_EQ(serve.process().output().find("job 1 from"), std::string::npos);
}

// A GET or HEAD that declares a body past the cap is refused too: the
// server would otherwise read that body to its end.
TEST(HttpLimits, ALengthPastTheCapIsRefusedWhateverTheMethod) {
  HttpServe serve;
  for (const char* method : {"GET", "HEAD"}) {
    SCOPED_TRACE(method);
    RawClient client(serve.http_port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(std::string(method) +
                            " /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0003221225472\r\n\r\n" +
                            std::string(4000, 'x')));
    const std::string answer = client.read_until_closed(hang_guard);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
  }
}

TEST(HttpLimits, HeadersBeyondTheirMemoryAreRefused) {
  HttpServe serve;
  RawClient client(serve.http_port());
  std::string request = "GET /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int i = 0; i < 2000; ++i) request += "X-Filler-" + std::to_string(i) + ": " + std::string(60, 'a') + "\r\n";
  client.send(request);  // the server may stop reading before the end
  bool closed = false;
  const std::string answer = client.read_until_closed(hang_guard, &closed);
  EXPECT_TRUE(closed || answer.rfind("HTTP/1.1 431", 0) == 0 || answer.rfind("HTTP/1.1 413", 0) == 0) << answer;
  EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos);
}

TEST(HttpLimits, SlowClientsAreCutOffASilentOneClosedAndTheServerGoesOn) {
  HttpServe serve({"--http-timeout", "1"});
  struct Slow {
    const char* what;
    std::string start;  // then one byte at a time, never the end
  };
  const Slow slow_ones[] = {
      {"headers without end", "GET /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "},
      {"a check's body", "POST /check HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n"},
      {"a job's body", "POST /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n"},
      // Declaring a large body earns no time: only bytes that come do.
      {"a large declared body", "POST /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 900000000\r\n\r\n"},
  };
  std::vector<std::unique_ptr<RawClient>> clients;
  for (const Slow& slow : slow_ones) {
    clients.push_back(std::make_unique<RawClient>(serve.http_port()));
    ASSERT_TRUE(clients.back()->connected()) << slow.what;
    ASSERT_TRUE(clients.back()->send(slow.start)) << slow.what;
  }
  RawClient silent(serve.http_port());
  ASSERT_TRUE(silent.connected());
  ASSERT_TRUE(silent.send("GET /jobs HTTP/1.1\r\n"));

  // A byte from each every 200 ms: never silent as long as the server's
  // silence limit, never done, until the server closes them.
  std::vector<bool> cut(clients.size(), false);
  std::vector<std::string> answers(clients.size());
  const auto give_up = std::chrono::steady_clock::now() + hang_guard;
  while (std::count(cut.begin(), cut.end(), false) > 0 && std::chrono::steady_clock::now() < give_up) {
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (cut[i]) continue;
      bool closed = !clients[i]->send("x");
      answers[i] += clients[i]->read_until_closed(0ms, &closed);
      cut[i] = closed;
    }
    std::this_thread::sleep_for(200ms);
  }
  for (std::size_t i = 0; i < clients.size(); ++i) {
    SCOPED_TRACE(slow_ones[i].what);
    EXPECT_TRUE(cut[i]) << "still served after " << hang_guard.count() << " ms";
    // Cut off, not answered.
    EXPECT_EQ(answers[i].find("HTTP/1.1 2"), std::string::npos) << answers[i];
  }
  bool closed = false;
  silent.read_until_closed(hang_guard, &closed);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(serve.process().wait_for("cut off a request from 127.0.0.1:", 4, hang_guard_ms)) << serve.process().output();

  // The check's body was kept nowhere; the jobs' are jobs 1 and 2, logged
  // as cut off, as a raw connection that fails is.
  for (const std::string& name : job_files(serve)) {
    EXPECT_TRUE(name.rfind("job-1.", 0) == 0 || name.rfind("job-1-", 0) == 0 || name.rfind("job-2.", 0) == 0 ||
                name.rfind("job-2-", 0) == 0)
        << name;
  }
  // And the server goes on answering.
  auto client = serve.client();
  auto listing = client.Get("/jobs");
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->status, 200);
  const nlohmann::json jobs = nlohmann::json::parse(listing->body)["jobs"];
  ASSERT_EQ(jobs.size(), 2u) << listing->body;
  for (const nlohmann::json& job : jobs) EXPECT_EQ(job["complete"], false);
}

TEST(HttpLimits, SixtyFourClientsAtOnceAreAnsweredOrRefusedCleanly) {
  HttpServe serve({"--max-connections", "16"});
  const std::string& job = startup_job();
  std::atomic<int> answered{0}, refused{0}, wrong{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 64; ++i) {
    clients.emplace_back([&, i] {
      auto client = serve.client();
      httplib::Result result = i % 2 == 0 ? client.Post("/render", job, "application/octet-stream") : client.Get("/jobs");
      if (!result) {
        ++refused;  // closed by the server: the client knows at once
      } else if (result->status == 200) {
        ++answered;
      } else {
        ++wrong;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(answered + refused, 64);
  EXPECT_GE(answered.load(), 16);
  // Nothing is left held: every one of them is answered afterwards.
  auto client = serve.client();
  for (int i = 0; i < 16; ++i) {
    auto again = client.Get("/jobs");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
  }
}

// HTTP connections take their descriptors from the budget the raw port's
// jobs take theirs from: with few descriptors, connections beyond the
// budget are closed at once, and no job loses a file to them.
TEST(HttpLimits, ConnectionsShareTheDescriptorBudgetWithTheRawPort) {
  HttpServe serve;
  serve.process().limit(RLIMIT_NOFILE, 44);
  // Jobs begun on the raw port: each holds its socket and its job file.
  constexpr int jobs = 3;
  std::vector<std::unique_ptr<RawClient>> printers;
  for (int i = 0; i < jobs; ++i) {
    printers.push_back(std::make_unique<RawClient>(serve.raw_port()));
    ASSERT_TRUE(printers.back()->send("<RC10,10><F2>JOB " + std::to_string(i)));
  }
  ASSERT_TRUE(eventually([&] { return !job_files(serve).empty(); }));
  // Then more HTTP connections than there are descriptors, each with a
  // request begun and waiting.
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 48; ++i) {
    clients.push_back(std::make_unique<RawClient>(serve.http_port()));
    clients.back()->send("GET /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  std::this_thread::sleep_for(300ms);
  // The jobs end, each with its ticket.
  for (auto& printer : printers) ASSERT_TRUE(printer->send("<p>"));
  printers.clear();
  ASSERT_TRUE(serve.process().wait_for(" from 127.0.0.1:", jobs, hang_guard_ms)) << serve.process().output();
  clients.clear();
  const std::string log = read_bytes(serve.out("jobs.log"));
  for (int i = 1; i <= jobs; ++i) {
    const std::size_t line = log.find("\tjob-" + std::to_string(i) + ".prn\t");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(log.find("\t1\t0\tcomplete\t\n", line), std::string::npos) << log;
  }
  for (const std::string& line : {std::string("not kept whole"), std::string("Too many open files")}) {
    EXPECT_EQ(serve.process().output().find(line), std::string::npos) << serve.process().output();
  }
  // And it answers once they are gone.
  auto client = serve.client();
  ASSERT_TRUE(eventually([&] {
    auto listing = client.Get("/jobs");
    return listing && listing->status == 200;
  }));
}

}  // namespace
}  // namespace karvel::test
