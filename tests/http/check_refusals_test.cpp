// POST /check against what a careless or hostile client sends: a ticket no
// printer prints is refused before it is drawn, a symbol that cannot be
// drawn grades F, and a form's copies that make no ticket are refused, as
// `karvel check` and the command line refuse them.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "http_serve.h"

namespace karvel::test {
namespace {

using nlohmann::json;

std::string form_check(const std::vector<std::string>& sets, const std::string& more = "") {
  std::string query = "/check?form=settings" + more;
  for (const std::string& set : sets) query += "&set=" + httplib::detail::encode_query_param(set);
  return query;
}

TEST(HttpCheckRefusals, ATicketNoPrinterPrintsIsNotDrawn) {
  HttpServe serve;
  auto client = serve.client();
  const std::vector<std::string> huge = {"tlength=99", "twidth=99", "dpi=300"};

  auto checked = client.Post(form_check(huge), "", "text/plain");
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->status, 200);
  const json findings = json::parse(checked->body);
  ASSERT_EQ(findings.size(), 1u) << checked->body;
  EXPECT_EQ(findings[0]["slot"], nullptr);
  EXPECT_EQ(findings[0]["severity"], "error");
  EXPECT_EQ(findings[0]["code"], "ticket_too_large");

  auto graded = client.Post(form_check(huge, "&grade=1"), "", "text/plain");
  ASSERT_TRUE(graded);
  EXPECT_EQ(graded->status, 200);
  const json grades = json::parse(graded->body);
  ASSERT_EQ(grades.size(), 1u) << graded->body;
  EXPECT_EQ(grades[0]["letter"], "F");
  EXPECT_EQ(grades[0]["limiting"], "printed");
}

TEST(HttpCheckRefusals, ASymbolThatCannotBeDrawnGradesF) {
  HttpServe serve;
  auto client = serve.client();
  const std::vector<std::string> sets = {"font[0]=code128", "msg[0]=" + std::string(8191, 'A'), "row[0]=50",
                                         "column[0]=50"};
  auto graded = client.Post(form_check(sets, "&grade=1"), "", "text/plain");
  ASSERT_TRUE(graded);
  EXPECT_EQ(graded->status, 200);
  const json grades = json::parse(graded->body);
  const auto slot0 = std::find_if(grades.begin(), grades.end(), [](const json& g) { return g["slot"] == 0; });
  ASSERT_NE(slot0, grades.end()) << graded->body;
  EXPECT_EQ((*slot0)["letter"], "F");
  EXPECT_EQ((*slot0)["summary"], "not printed: Error 340: Input too long (160 character maximum)");

  // Job bytes: a symbol the renderer cannot make is graded too.
  auto job = client.Post("/check?grade=1", "<RC10,10><X3><eP80>4J0063K81L<p>", "application/octet-stream");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->status, 200);
  const json job_grades = json::parse(job->body);
  ASSERT_EQ(job_grades.size(), 1u) << job->body;
  EXPECT_EQ(job_grades[0]["letter"], "F");
  EXPECT_EQ(job_grades[0]["limiting"], "printed");
}

TEST(HttpCheckRefusals, CopiesThatMakeNoTicketAreRefused) {
  HttpServe serve;
  auto client = serve.client();
  for (const char* copies : {"-1", "abc", "", "0x10", "1e9"}) {
    SCOPED_TRACE(copies);
    auto checked = client.Post(form_check({std::string("copies=") + copies}), "", "text/plain");
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->status, 400);
    EXPECT_EQ(json::parse(checked->body)["code"], "bad_form");
  }
  auto fine = client.Post(form_check({"copies=2.7"}), "", "text/plain");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->status, 200);
}

}  // namespace
}  // namespace karvel::test
