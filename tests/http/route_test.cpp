// Which resource a path names, and the bearer token's comparison.

#include <gtest/gtest.h>

#include "http/http_api.h"
#include "http/route.h"

namespace karvel::http {
namespace {

TEST(HttpRoute, JobsAreReachedByNumberOnly) {
  struct Case {
    const char* path;
    Resource resource;
    unsigned job, ticket;
  };
  const Case cases[] = {
      {"/", Resource::page, 0, 0},
      {"/page.js", Resource::page_script, 0, 0},
      {"/jobs", Resource::jobs, 0, 0},
      {"/jobs/", Resource::unknown, 0, 0},
      {"/jobs/12", Resource::job, 12, 0},
      {"/jobs/12.prn", Resource::job_bytes, 12, 0},
      {"/jobs/12/tickets/3.png", Resource::job_ticket, 12, 3},
      {"/jobs/999999999", Resource::job, 999999999, 0},
      {"/jobs/1000000000", Resource::unknown, 0, 0},
      {"/jobs/0", Resource::unknown, 0, 0},
      {"/jobs/07", Resource::unknown, 0, 0},
      {"/jobs/-1", Resource::unknown, 0, 0},
      {"/jobs/1.png", Resource::unknown, 0, 0},
      {"/jobs/../jobs.log", Resource::unknown, 0, 0},
      {"/jobs/1/../../x", Resource::unknown, 0, 0},
      {"/jobs/1/tickets/0.png", Resource::unknown, 0, 0},
      {"/jobs/1/tickets/1.png/x", Resource::unknown, 0, 0},
      {"/jobs/1/tickets/.png", Resource::unknown, 0, 0},
      {"/jobs/1.prn/x", Resource::unknown, 0, 0},
      {"/render/", Resource::unknown, 0, 0},
      {"//jobs", Resource::unknown, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Route route = route_of(c.path);
    EXPECT_EQ(route.resource, c.resource);
    if (c.resource != Resource::unknown) {
      EXPECT_EQ(route.job, c.job);
      EXPECT_EQ(route.ticket, c.ticket);
    }
  }
}

TEST(HttpToken, MatchesOnlyTheWholeBearerToken) {
  auto with = [](const char* value) {
    Request r;
    if (value) r.headers.emplace_back("authorization", value);
    return r;
  };
  EXPECT_TRUE(bearer_matches(with("Bearer secret-token"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Bearer secret-token"), ""));
  EXPECT_FALSE(bearer_matches(with(nullptr), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Bearer secret-tokenX"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Bearer secret-toke"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Bearer "), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("bearer secret-token"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Basic secret-token"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with(std::string("Bearer secret-token\0", 20).c_str()), "secret-tokeX"));
}

}  // namespace
}  // namespace karvel::http
