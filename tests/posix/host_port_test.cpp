// The one reading and writing of "host:port": what it takes, what it
// refuses and with which kind, and that what it writes reads back.

#include "posix/host_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace karvel::posix {
namespace {

// One case gives the text to read, whether it is accepted, the expected host and optional port,
// and for a refusal the error kind. kind defaults to bad_address, which each refusal here that is
// not about the port uses; port refusals are bad_value.
struct HostPortCase {
  const char* name;
  std::string text;
  bool ok;
  std::string host;
  std::optional<std::uint16_t> port;
  ErrorKind kind = ErrorKind::bad_address;  // when refused
};
// Names a case by its name in gtest output instead of printing its fields.
void PrintTo(const HostPortCase& c, std::ostream* os) { *os << c.name; }

class HostPortParse : public ::testing::TestWithParam<HostPortCase> {};

TEST_P(HostPortParse, ReadsTheHostAndThePort) {
  const HostPortCase& c = GetParam();
  const Result<HostPort> read = parse_host_port(c.text);
  // On a mismatch the failure shows the host that was read or the error message.
  ASSERT_EQ(read.ok(), c.ok) << (read ? read->host : read.error().message);
  if (!read) {
    EXPECT_EQ(read.error().kind, c.kind);
    EXPECT_FALSE(read.error().message.empty());
    return;
  }
  EXPECT_EQ(read->host, c.host);
  EXPECT_EQ(read->port, c.port);
  // Writing an accepted host and port must give back the exact text, brackets included for IPv6.
  // Cases without a port are not written back.
  if (read->port) EXPECT_EQ(host_port_text(read->host, *read->port), c.text);
}

constexpr std::optional<std::uint16_t> no_port;

// Ports run from 0 to 65535 and take one to five digits only, so "009100" fails even though its
// value fits. Colons with no brackets make the whole text the host, with no port.
INSTANTIATE_TEST_SUITE_P(
    Posix, HostPortParse,
    ::testing::Values(
        HostPortCase{"ipv4_with_port", "192.168.1.20:9100", true, "192.168.1.20", 9100},
        HostPortCase{"ipv4_missing_port", "192.168.1.20", true, "192.168.1.20", no_port},
        HostPortCase{"name_with_port", "printer.example:6101", true, "printer.example", 6101},
        HostPortCase{"ipv6_in_brackets", "[::1]:9100", true, "::1", 9100},
        HostPortCase{"ipv6_in_brackets_missing_port", "[fe80::1]", true, "fe80::1", no_port},
        HostPortCase{"bare_ipv6_is_all_host", "fe80::1", true, "fe80::1", no_port},
        HostPortCase{"port_0", "127.0.0.1:0", true, "127.0.0.1", 0},
        HostPortCase{"port_65535", "127.0.0.1:65535", true, "127.0.0.1", 65535},
        HostPortCase{"port_above_65535", "127.0.0.1:65536", false, "", no_port, ErrorKind::bad_value},
        HostPortCase{"port_of_six_digits", "127.0.0.1:009100", false, "", no_port, ErrorKind::bad_value},
        HostPortCase{"port_not_a_number", "127.0.0.1:http", false, "", no_port, ErrorKind::bad_value},
        HostPortCase{"port_signed", "127.0.0.1:+1", false, "", no_port, ErrorKind::bad_value},
        HostPortCase{"port_empty", "127.0.0.1:", false, "", no_port, ErrorKind::bad_value},
        HostPortCase{"port_with_trailing_garbage", "127.0.0.1:9100x", false, "", no_port, ErrorKind::bad_value},
        HostPortCase{"bracketed_port_empty", "[::1]:", false, "", no_port, ErrorKind::bad_value},
        HostPortCase{"empty", "", false, "", no_port},
        HostPortCase{"port_without_host", ":9100", false, "", no_port},
        HostPortCase{"empty_brackets", "[]:9100", false, "", no_port},
        HostPortCase{"bracket_never_closed", "[::1:9100", false, "", no_port},
        HostPortCase{"garbage_after_bracket", "[::1]x", false, "", no_port},
        HostPortCase{"garbage_after_bracket_before_port", "[::1]x:9100", false, "", no_port}),
    [](const ::testing::TestParamInfo<HostPortCase>& info) { return std::string(info.param.name); });

TEST(HostPortText, BracketsAnIpv6Address) {
  // An IPv6 host is bracketed; names and IPv4 addresses are written as they are, port 0 included.
  EXPECT_EQ(host_port_text("10.0.0.7", 6101), "10.0.0.7:6101");
  EXPECT_EQ(host_port_text("::1", 9100), "[::1]:9100");
  EXPECT_EQ(host_port_text("printer.example", 0), "printer.example:0");
}

TEST(HostPortText, WritesASocketAddress) {
  // Writes a socket address's host and port, with the port set in network order by htons. A family
  // other than IPv4 or IPv6 gives "?:0".
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(40001);
  ASSERT_EQ(::inet_pton(AF_INET, "127.0.0.1", &v4.sin_addr), 1);
  EXPECT_EQ(host_port_text(reinterpret_cast<const sockaddr*>(&v4)), "127.0.0.1:40001");
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(9100);
  ASSERT_EQ(::inet_pton(AF_INET6, "::1", &v6.sin6_addr), 1);
  EXPECT_EQ(host_port_text(reinterpret_cast<const sockaddr*>(&v6)), "[::1]:9100");
  sockaddr other{};
  other.sa_family = AF_UNIX;
  EXPECT_EQ(host_port_text(&other), "?:0");
}

TEST(DefaultPrinter, AnEmptyAddressMeansTheDefaultPrinter) {
  EXPECT_EQ(printer_host_or_default(""), "127.0.0.1");
  EXPECT_EQ(printer_host_or_default("10.0.0.7"), "10.0.0.7");
  EXPECT_EQ(default_printer_port, 9100);
}

}  // namespace
}  // namespace karvel::posix
