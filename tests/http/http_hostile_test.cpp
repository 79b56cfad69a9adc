// What a careless or hostile client can make the HTTP interface do besides
// sending too much: jobs that would list, draw or find without end, drawing
// that would run past its request, pages of other sites posting through a
// browser, names pointed at the server, and jobs whose log line is missing.

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "http_serve.h"

namespace karvel::test {
namespace {

using nlohmann::json;

json answer_of(const httplib::Result& result) { return json::parse(result->body, nullptr, false); }

std::size_t files_ending(const HttpServe& serve, const std::string& suffix) {
  const std::vector<std::string> names = job_files(serve);
  return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [&](const std::string& name) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  }));
}

std::size_t newlines_in(const std::string& path) {
  std::ifstream file(path);
  return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n'));
}

// A job of many tickets is counted whole, drawn to its cap, and listed a
// page of pictures at a time: neither the folder nor a listing grows with it.
TEST(HttpHostile, AJobOfManyTicketsIsDrawnToItsCapAndListedAPageAtATime) {
  HttpServe serve;
  auto client = serve.client();
  client.set_read_timeout(120);
  std::string job;
  for (int i = 0; i < 1500; ++i) job += "<p>";
  auto posted = client.Post("/jobs", job, "application/octet-stream");
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 201) << posted->body;
  const json made = answer_of(posted);
  EXPECT_EQ(made["tickets"], 1500);
  EXPECT_EQ(made["tickets_drawn"], 1000);
  EXPECT_EQ(made["ticket_urls"].size(), 100u);
  EXPECT_EQ(made["next_tickets"], "/jobs/1?tickets_from=101");
  EXPECT_EQ(files_ending(serve, ".png"), 1000u);

  auto listing = client.Get("/jobs");
  ASSERT_TRUE(listing);
  const json listed = answer_of(listing)["jobs"][0];
  EXPECT_EQ(listed["ticket_urls"].size(), 100u);
  EXPECT_EQ(listed["ticket_urls"][99], "/jobs/1/tickets/100.png");

  struct Page {
    const char* query;
    std::size_t urls;
    const char* first;
    json next;
  };
  const Page pages[] = {
      {"", 100, "/jobs/1/tickets/1.png", "/jobs/1?tickets_from=101"},
      {"?tickets_from=101&tickets_limit=1000", 900, "/jobs/1/tickets/101.png", nullptr},
      {"?tickets_from=951", 50, "/jobs/1/tickets/951.png", nullptr},
      {"?tickets_from=1200", 0, "", nullptr},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.query);
    auto page = client.Get(std::string("/jobs/1") + p.query);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200) << page->body;
    const json shown = answer_of(page);
    ASSERT_EQ(shown["ticket_urls"].size(), p.urls);
    if (p.urls > 0) {
      EXPECT_EQ(shown["ticket_urls"][0], p.first);
    }
    EXPECT_EQ(shown["next_tickets"], p.next);
  }
  for (const char* wrong : {"?tickets_limit=1001", "?tickets_limit=0", "?tickets_from=0", "?tickets_from=x"}) {
    auto refused = client.Get(std::string("/jobs/1") + wrong);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400) << wrong;
  }
  // The one finding says where drawing stopped.
  auto one = client.Get("/jobs/1");
  ASSERT_TRUE(one);
  const json findings = answer_of(one)["findings_list"];
  ASSERT_EQ(findings.size(), 1u) << one->body;
  EXPECT_NE(findings[0]["message"].get<std::string>().find("ticket 1001 and those after it are counted, not drawn"),
            std::string::npos);
}

// A job of endless findings keeps the first ones and counts the rest.
TEST(HttpHostile, FindingsPastTheCapAreCountedNotKept) {
  HttpServe serve;
  auto client = serve.client();
  std::string job;
  for (int i = 0; i < 3000; ++i) job += "<ZZ>";
  job += "<p>";
  auto posted = client.Post("/jobs", job, "application/octet-stream");
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 201) << posted->body;
  EXPECT_EQ(answer_of(posted)["findings"], 3000);
  EXPECT_EQ(newlines_in(serve.out("job-1-findings.txt")), 1000u);
  auto shown = client.Get("/jobs/1");
  ASSERT_TRUE(shown);
  const json job_shown = answer_of(shown);
  EXPECT_EQ(job_shown["findings"], 3000);
  EXPECT_EQ(job_shown["findings_list"].size(), 1000u);
  EXPECT_EQ(job_shown["findings_truncated"], true);
}

// A ticket whose text would take the machine's time is refused before it is
// drawn; drawing that runs past the request's time stops there.
TEST(HttpHostile, DrawingIsBoundedAndStopsAtTheRequestsDeadline) {
  HttpServe serve({"--http-timeout", "1"});
  auto client = serve.client();
  client.set_read_timeout(300);
  std::string large = "<RC10,10><F13><HW9,9>" + std::string(3000, 'W') + "<p>";
  for (const char* accept : {"image/png", "application/pdf"}) {
    SCOPED_TRACE(accept);
    auto refused = client.Post("/render?dpi=300", {{"Accept", accept}}, large, "application/octet-stream");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413) << refused->body;
    EXPECT_EQ(answer_of(refused)["code"], "too_much_drawing") << refused->body;
  }
  // Many tickets, each small: drawn until the second the request has.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "<RC10,10><F2>TICKET " + std::to_string(i) + "<p>";
  auto stopped = client.Post("/render?dpi=300&copy=all", {{"Accept", "application/pdf"}}, many,
                             "application/octet-stream");
  ASSERT_TRUE(stopped) << httplib::to_string(stopped.error()) << serve.process().output();
  EXPECT_EQ(stopped->status, 503) << stopped->get_header_value("X-Karvel-Tickets");
  EXPECT_EQ(answer_of(stopped)["code"], "too_long");
}

// A page of another site may make a browser post here, and may point a name
// of its own at the server's address: neither is served.
TEST(HttpHostile, PostsFromOtherPagesAndRequestsForOtherHostsAreRefused) {
  HttpServe serve({"--allow-origin", "http://good.example"});
  auto client = serve.client();
  const std::string own = "http://127.0.0.1:" + std::to_string(serve.http_port());
  struct Post {
    const char* path;
    std::string origin;
    int status;
  };
  const Post posts[] = {
      {"/jobs", "http://evil.example", 403},  {"/render", "http://evil.example", 403},
      {"/check", "http://evil.example", 403}, {"/print?printer=127.0.0.1", "http://evil.example", 403},
      {"/jobs", "null", 403},                 {"/jobs", "http://good.example", 201},
      {"/jobs", own, 201},
  };
  for (const Post& p : posts) {
    SCOPED_TRACE(std::string(p.path) + " from " + p.origin);
    auto result = client.Post(p.path, {{"Origin", p.origin}}, startup_job(), "text/plain");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, p.status) << result->body;
    if (p.status == 403) {
      EXPECT_EQ(answer_of(result)["code"], "origin_not_allowed");
    }
  }
  // Only the two allowed posts made jobs.
  EXPECT_EQ(files_ending(serve, ".prn"), 2u);
  auto programs = client.Post("/jobs", startup_job(), "application/octet-stream");
  ASSERT_TRUE(programs);
  EXPECT_EQ(programs->status, 201);

  const std::string port = std::to_string(serve.http_port());
  struct Host {
    std::string host;
    int status;
  };
  const Host hosts[] = {
      {"attacker.example", 421}, {"attacker.example:" + port, 421}, {"127.0.0.2:" + port, 421},
      {"[::1]:" + port, 421},    {"127.0.0.1.example:" + port, 421}, {"127.0.0.1:" + port, 200},
      {"127.0.0.1", 200},        {"localhost:" + port, 200},         {"LOCALHOST", 200},
  };
  for (const Host& h : hosts) {
    for (const char* path : {"/jobs", "/jobs/1.prn", "/"}) {
      SCOPED_TRACE(h.host + path);
      auto result = client.Get(path, {{"Host", h.host}});
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, h.status) << result->body;
      if (h.status == 421) {
        EXPECT_EQ(answer_of(result)["code"], "wrong_host");
      }
    }
  }
}

// A job whose line could not be written to the log (past a file size
// limit here) is no longer arriving: it is told from its files.
TEST(HttpHostile, AJobWhoseLogLineFailedIsToldFromItsFiles) {
  HttpServe serve;
  serve.process().limit(RLIMIT_FSIZE, 100);
  auto client = serve.client();
  auto first = client.Post("/jobs", "A", "application/octet-stream");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 201);
  EXPECT_FALSE(answer_of(first).contains("log_error")) << first->body;
  auto second = client.Post("/jobs", "BB", "application/octet-stream");
  ASSERT_TRUE(second);
  ASSERT_EQ(second->status, 201);
  ASSERT_TRUE(answer_of(second).contains("log_error")) << second->body;
  auto shown = client.Get("/jobs/2");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->status, 200) << shown->body;
  const json job = answer_of(shown);
  EXPECT_EQ(job["number"], 2);
  EXPECT_EQ(job["bytes"], 2);
  EXPECT_EQ(job["logged"], false);
  auto bytes = client.Get("/jobs/2.prn");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->status, 200);
  EXPECT_EQ(bytes->body, "BB");
  auto none = client.Get("/jobs/3");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->status, 404);
}

}  // namespace
}  // namespace karvel::test
