// Which resource a path names, and the bearer token's comparison.

#include <gtest/gtest.h>

#include "http/http_api.h"
#include "http/request_origin.h"
#include "http/route.h"

namespace karvel::http {
namespace {

TEST(HttpRoute, JobsAreReachedByNumberOnly) {
  struct Case {
    const char* path;
    Resource resource;
    unsigned job, ticket;
  };
  // Job numbers run from 1 to 999999999 in plain decimal. Zero, a leading zero, a sign and a tenth
  // digit all make the path unknown, and so does any extra segment, dot part or doubled slash.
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
    // Job and ticket numbers are checked only for known resources, so the zeros in the unknown
    // rows are not compared.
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
  // A configured token that is empty matches no header, even a well-formed one.
  EXPECT_FALSE(bearer_matches(with("Bearer secret-token"), ""));
  EXPECT_FALSE(bearer_matches(with(nullptr), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Bearer secret-tokenX"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Bearer secret-toke"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Bearer "), "secret-token"));
  // The scheme word is compared case by case, so "bearer" is refused.
  EXPECT_FALSE(bearer_matches(with("bearer secret-token"), "secret-token"));
  EXPECT_FALSE(bearer_matches(with("Basic secret-token"), "secret-token"));
  // The header arrives cut at its NUL, as "Bearer secret-token". The expected token has the same
  // length and differs only in its last character, so a match has to compare to the end.
  EXPECT_FALSE(bearer_matches(with(std::string("Bearer secret-token\0", 20).c_str()), "secret-tokeX"));
}

TEST(HttpHost, OnlyTheAddressesListenedOnAreServed) {
  struct Case {
    const char* host;
    const char* listening;
    bool served;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", "127.0.0.1", true},      {"127.0.0.1", "127.0.0.1", true},
      {"localhost:8080", "127.0.0.1", true},      {"LocalHost", "127.0.0.1", true},
      {"[::1]:8080", "::1", true},                {"localhost", "::1", true},
      {"[0:0:0:0:0:0:0:1]", "::1", true},         {"192.168.1.9:80", "0.0.0.0", true},
      {"[fe80::1]:80", "::", true},               {"localhost", "0.0.0.0", true},
      {"attacker.example", "127.0.0.1", false},   {"attacker.example:8080", "0.0.0.0", false},
      {"127.0.0.2:8080", "127.0.0.1", false},     {"localhost", "192.168.1.9", false},
      {"127.0.0.1.nip.example", "127.0.0.1", false}, {"127.0.0.1:80:80", "127.0.0.1", false},
      {"127.0.0.1:http", "127.0.0.1", false},     {"[::1", "::1", false},
      {"[::1]x", "::1", false},                   {"", "127.0.0.1", false},
      {"::1", "::1", false},                      {"2130706433", "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_is_served(c.host, c.listening), c.served) << c.host << " on " << c.listening;
  }
}

TEST(HttpOrigin, OnlyTheOwnPageAndTheOneAllowedMayPost) {
  const std::optional<std::string> host = "127.0.0.1:8080";
  const std::optional<std::string> allowed = "http://good.example";
  struct Case {
    std::optional<std::string> origin;
    std::optional<std::string> allowed;
    bool may;
  };
  // A request with no Origin may post. Otherwise the origin has to equal the page's own scheme,
  // host and port, or the allowed origin as a whole string, so a longer name that begins with it
  // is refused. "null" is refused.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},          {"http://127.0.0.1:8080", std::nullopt, true},
      {"http://good.example", allowed, true},      {"http://good.example", std::nullopt, false},
      {"http://evil.example", allowed, false},     {"null", allowed, false},
      {"https://127.0.0.1:8080", allowed, false},  {"http://127.0.0.1:8081", allowed, false},
      {"http://good.example.evil", allowed, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(origin_may_post(c.origin, host, c.allowed), c.may) << c.origin.value_or("(none)");
  }
}

TEST(HttpFraming, LengthsAreReadWholeAndFramingsNotMixed) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> length;
  };
  // A length is read as plain decimal digits, leading zeros included. Anything past 64 bits is
  // held at UINT64_MAX, so it still lands beyond any cap. A sign, a space, hex or a list gives no
  // length.
  const Case cases[] = {
      {"0", 0},
      {"1073741825", 1073741825},
      {"0000000000000000000003221225472", 3221225472},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", UINT64_MAX},
      {"123456789012345678901234567890", UINT64_MAX},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"5,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(content_length_of(c.text), c.length) << c.text;

  Request both;
  both.headers = {{"content-length", "5"}, {"transfer-encoding", "chunked"}};
  // content_length is set by hand to what the header says, so framing_fault is judged on its
  // headers alone.
  both.content_length = 5;
  ASSERT_TRUE(framing_fault(both));
  EXPECT_EQ(framing_fault(both)->status, 400);
  EXPECT_NE(framing_fault(both)->body.find("mixed_framing"), std::string::npos);
  Request no_number;
  no_number.headers = {{"content-length", "5x"}};
  ASSERT_TRUE(framing_fault(no_number));
  EXPECT_NE(framing_fault(no_number)->body.find("bad_length"), std::string::npos);
  Request plain;
  plain.headers = {{"content-length", "00005"}};
  plain.content_length = 5;
  // A padded length with no chunked header raises no fault.
  EXPECT_FALSE(framing_fault(plain));
}

}  // namespace
}  // namespace karvel::http
