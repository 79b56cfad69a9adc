// `karvel serve` as a printer for `karvel send`: the bytes it keeps are the
// job, its pictures scan back to the slot's data, it answers only when
// asked, and SIGTERM ends it cleanly.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "png_reader.h"
#include "serve/listen_address.h"
#include "serve_process.h"
#include "symbol_reader.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

Args joined(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(KarvelServe, KeepsTheJobAndAPictureOfEachTicket) {
  TempDir dir;
  ServeProcess server(dir.file(""));
  const Args form = {"--set", "msg[11]=SERVE42", "--set", "copies=2"};
  const CliRun sent = run_karvel(joined({"send", "--printer", "127.0.0.1:" + std::to_string(server.port())}, form));
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  const CliRun job = run_karvel(joined({"job"}, form));
  ASSERT_EQ(job.exit_status, 0);

  EXPECT_EQ(server.stop(), 0);
  EXPECT_EQ(read_bytes(dir.file("job-1.prn")), job.out);
  for (const char* ticket : {"job-1-1.png", "job-1-2.png"}) {
    SCOPED_TRACE(ticket);
    const auto raster = read_png(dir.file(ticket));
    ASSERT_TRUE(raster.has_value());
    EXPECT_EQ(render::testing::read_symbol(*raster, ZXing::BarcodeFormat::Code39), "SERVE42");
  }
  EXPECT_FALSE(read_png(dir.file("job-1-3.png")).has_value());
  const std::string bytes = std::to_string(job.out.size());
  EXPECT_NE(server.output().find("job 1 from 127.0.0.1:"), std::string::npos) << server.output();
  EXPECT_NE(server.output().find(": " + bytes + " bytes, 2 tickets, 0 findings\n"), std::string::npos)
      << server.output();
  const std::string log = read_bytes(dir.file("jobs.log"));
  EXPECT_NE(log.find("\tjob-1.prn\t127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("\t" + bytes + "\t2\t0\tcomplete\t\n"), std::string::npos) << log;
}

// One rasteriser, one PNG writer: the printer in a test and `karvel
// render` give the same file for the same ticket, text in real glyphs.
TEST(KarvelServe, PicturesAreTheBytesOfKarvelRender) {
  struct Case {
    const char* name;
    Args serve;   // --dpi and --size of the server
    Args render;  // the same for render --job
  };
  const std::vector<Case> cases = {
      {"defaults", {}, {}},
      {"305_dpi_small_ticket", {"--dpi", "300", "--size", "4x2"}, {"--dpi", "300", "--size", "4x2"}},
  };
  const CliRun job = run_karvel({"job", "--set", "inc[11]=1", "--set", "copies=2", "--set", "msg[0]=Grüße 4711"});
  ASSERT_EQ(job.exit_status, 0) << job.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_bytes(dir.file("job.prn"), job.out);
    ServeProcess server(dir.file(""), c.serve);
    exchange(server.port(), job.out);
    EXPECT_EQ(server.stop(), 0);
    const CliRun rendered =
        run_karvel(joined({"render", "--job", dir.file("job.prn"), "--all", "-o", dir.file("r.png")}, c.render));
    ASSERT_EQ(rendered.exit_status, 0) << rendered.err;
    for (const char* k : {"1", "2"}) {
      const std::string served = read_bytes(dir.file(std::string("job-1-") + k + ".png"));
      ASSERT_FALSE(served.empty()) << k;
      EXPECT_TRUE(served == read_bytes(dir.file(std::string("r-") + k + ".png"))) << "ticket " << k;
    }
  }
}

TEST(KarvelServe, AnswersOnlyWhenGivenAReply) {
  struct Case {
    const char* name;
    Args extra;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"silent_by_default", {}, ""},
      {"reply_after_each_job", {"--reply", "OK\r\n"}, "OK\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ServeProcess server(dir.file(""), c.extra);
    // Two jobs, the first still open while the second is taken.
    EXPECT_EQ(exchange(server.port(), "<RC1,1>A<p>"), c.answer);
    EXPECT_EQ(exchange(server.port(), "<RC1,1>B<p><zz>"), c.answer);
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(read_bytes(dir.file("job-2.prn")), "<RC1,1>B<p><zz>");
    EXPECT_EQ(read_bytes(dir.file("job-2-findings.txt")), "11: unknown or malformed tag <zz>, skipped\n");
    EXPECT_NE(server.output().find("job 2 from 127.0.0.1:"), std::string::npos);
  }
}

TEST(KarvelServe, SigtermWithAJobOpenKeepsItAsCutOff) {
  TempDir dir;
  ServeProcess server(dir.file(""));
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string part = "<RC1,1>A<p><RC1,1>B";
  ASSERT_EQ(send(s, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
  // The server has the bytes once they are in its file.
  for (int i = 0; i < 200 && read_bytes(dir.file("job-1.prn")).size() < part.size(); ++i) usleep(10000);
  EXPECT_EQ(server.stop(), 0);
  close(s);
  EXPECT_EQ(read_bytes(dir.file("job-1.prn")), part);
  EXPECT_NE(read_bytes(dir.file("jobs.log")).find("\t19\t1\t1\tcut off\t\n"), std::string::npos)
      << read_bytes(dir.file("jobs.log"));
  EXPECT_NE(server.output().find(": 19 bytes, 1 ticket, 1 finding, cut off before the end\nstopped\n"),
            std::string::npos)
      << server.output();
}

TEST(KarvelServe, RestartedItNumbersOnWithoutOverwriting) {
  TempDir dir;
  for (const char* job : {"A<p>", "B<p>"}) {
    ServeProcess server(dir.file(""));
    exchange(server.port(), job);
    EXPECT_EQ(server.stop(), 0);
  }
  EXPECT_EQ(read_bytes(dir.file("job-1.prn")), "A<p>");
  EXPECT_EQ(read_bytes(dir.file("job-2.prn")), "B<p>");
}

// Numbers go on after the log as well as the files: a folder whose job
// files were removed lists no number twice.
TEST(KarvelServe, RestartedOnALogWhoseFilesWereRemovedItNumbersAfterTheLog) {
  TempDir dir;
  {
    ServeProcess server(dir.file(""));
    exchange(server.port(), "A<p>");
    exchange(server.port(), "B<p>");
    EXPECT_TRUE(server.wait_for(" from 127.0.0.1:", 2));
    EXPECT_EQ(server.stop(), 0);
  }
  for (const char* name : {"job-1.prn", "job-1-1.png", "job-2.prn", "job-2-1.png"}) {
    ASSERT_EQ(::unlink(dir.file(name).c_str()), 0) << name;
  }
  ServeProcess server(dir.file(""));
  exchange(server.port(), "C<p>");
  EXPECT_TRUE(server.wait_for("job 3 from 127.0.0.1:")) << server.output();
  EXPECT_EQ(server.stop(), 0);
  EXPECT_EQ(read_bytes(dir.file("job-3.prn")), "C<p>");
}

// The HTTP interface reaches jobs by numbers of nine digits at most: a
// folder whose numbers are used up is refused at start, and the last number
// is given, the one after it never.
TEST(KarvelServe, NeverNumbersAJobPastWhatTheInterfaceReaches) {
  TempDir full;
  write_bytes(full.file("job-999999999.prn"), "planted");
  const CliRun refused = run_karvel({"serve", "--listen", "127.0.0.1:0", "--out", full.file("")});
  EXPECT_EQ(refused.exit_status, 2) << refused.out;
  EXPECT_NE(refused.err.find("have used every job number up to 999999999"), std::string::npos) << refused.err;

  TempDir last;
  write_bytes(last.file("jobs.log"), "2026-12-14T10:00:00Z\tjob-999999998.prn\t127.0.0.1:1\t1\t0\t0\tcomplete\t\n");
  ServeProcess server(last.file(""));
  exchange(server.port(), "A<p>");
  EXPECT_TRUE(server.wait_for("job 999999999 from 127.0.0.1:")) << server.output();
  exchange(server.port(), "B<p>");
  EXPECT_TRUE(server.wait_for("no job number is left")) << server.output();
  EXPECT_EQ(server.stop(), 0);
  EXPECT_EQ(read_bytes(last.file("job-999999999.prn")), "A<p>");
  EXPECT_EQ(read_bytes(last.file("job-1000000000.prn")), "");
  EXPECT_EQ(read_bytes(last.file("jobs.log")).find("job-0.prn"), std::string::npos);
}

TEST(KarvelServe, RefusesBadOptionsWithoutListening) {
  TempDir dir;
  const std::vector<std::pair<Args, std::string>> refused = {
      {{"serve", "--listen", "localhost:9100", "--out", dir.file("")},
       "karvel: --listen: 'localhost:9100' is not a numeric ADDRESS:PORT\n"},
      {{"serve", "--listen", "127.0.0.1:0", "--out", dir.file("missing")},
       "karvel: --out: '" + dir.file("missing") + "' is not a directory\n"},
      {{"serve", "--listen", "127.0.0.1:0", "--out", dir.file(""), "--dpi", "150"},
       "karvel: --dpi: '150' is not 200 or 300\n"},
      {{"serve", "--listen", "127.0.0.1:0", "--out", dir.file(""), "--size", "6x"},
       "karvel: --size: '6x' is not LENGTHxWIDTH in inches, each above 0\n"},
  };
  for (const auto& [args, message] : refused) {
    const CliRun run = run_karvel(args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(ListenAddress, ReadsOnlyNumericAddressesWithAPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:9100", true, "127.0.0.1", 9100}, {"[::1]:0", true, "::1", 0},
      {"0.0.0.0:65535", true, "0.0.0.0", 65535},   {"127.0.0.1:65536", false, "", 0},
      {"localhost:9100", false, "", 0},            {"::1:9100", false, "", 0},
      {"127.0.0.1", false, "", 0},                 {"127.0.0.1:", false, "", 0},
      {":9100", false, "", 0},                     {"127.0.0.1:+1", false, "", 0},
  };
  EXPECT_FALSE(serve::parse_listen_address(std::string("1\0[x]:9100", 10)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = serve::parse_listen_address(c.text);
    ASSERT_EQ(read.ok(), c.ok);
    if (!read) {
      EXPECT_EQ(read.error().kind, ErrorKind::bad_address);
      EXPECT_EQ(read.error().message, "'" + std::string(c.text) + "' is not a numeric ADDRESS:PORT");
      continue;
    }
    EXPECT_EQ(read->host, c.host);
    EXPECT_EQ(read->port, c.port);
  }
}

}  // namespace
}  // namespace karvel::test
