// `karvel serve` against peers and folders that mean it harm: silent
// connections, more peers than it serves at once, links planted in its
// folder, a second server on the same folder, a file size limit and too
// few descriptors.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_process.h"
#include "serve_process.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

int connect_to(std::uint16_t port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// Waits until the server closes `s` (or a few seconds pass); true if it did.
bool closed_by_server(int s) {
  pollfd wait{s, POLLIN, 0};
  char byte;
  return poll(&wait, 1, 5000) == 1 && recv(s, &byte, 1, 0) <= 0;
}

bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST(KarvelServeHostile, SilentPeersAreLetGoAndLeaveNoJob) {
  TempDir dir;
  ServeProcess server(dir.file(""), {"--first-byte-timeout", "0.3", "--max-connections", "3"});
  std::vector<int> silent;
  for (int i = 0; i < 5; ++i) silent.push_back(connect_to(server.port()));
  // Two beyond the limit are refused at once, and said so.
  EXPECT_TRUE(server.wait_for("refused a connection from 127.0.0.1:", 2)) << server.output();
  // The other three are let go once they stayed silent, and make no job.
  EXPECT_TRUE(server.wait_for(": closed, no job", 3)) << server.output();
  for (int s : silent) {
    EXPECT_TRUE(closed_by_server(s));
    close(s);
  }
  // Meanwhile and afterwards a real job is served, and is job 1.
  exchange(server.port(), "<RC1,1>A<p>");
  EXPECT_EQ(server.stop(), 0);
  EXPECT_EQ(read_bytes(dir.file("job-1.prn")), "<RC1,1>A<p>");
  EXPECT_FALSE(exists(dir.file("job-2.prn")));
  EXPECT_NE(server.output().find("sent nothing in 300 ms: closed, no job\n"), std::string::npos) << server.output();
  EXPECT_NE(server.output().find("3 connections open, the most it takes at once\n"), std::string::npos);
  EXPECT_EQ(lines_of(read_bytes(dir.file("jobs.log"))).size(), 1u);
}

TEST(KarvelServeHostile, APeerThatFallsSilentIsCutOff) {
  TempDir dir;
  ServeProcess server(dir.file(""), {"--idle-timeout", "0.3"});
  const int s = connect_to(server.port());
  ASSERT_EQ(send(s, "A<p>", 4, MSG_NOSIGNAL), 4);
  EXPECT_TRUE(closed_by_server(s));
  close(s);
  EXPECT_TRUE(server.wait_for("job 1 from")) << server.output();
  EXPECT_EQ(server.stop(), 0);
  EXPECT_NE(server.output().find(": 4 bytes, 1 ticket, 0 findings, cut off before the end (no byte for 300 ms)\n"),
            std::string::npos)
      << server.output();
  EXPECT_NE(read_bytes(dir.file("jobs.log")).find("\t4\t1\t0\tcut off\t\n"), std::string::npos);
}

TEST(KarvelServeHostile, NeverWritesThroughAPlantedLink) {
  TempDir dir, outside;
  ASSERT_EQ(mkdir(dir.file("out").c_str(), 0700), 0);
  const std::string out = dir.file("out/");
  write_bytes(outside.file("victim"), "precious\n");
  for (const char* name : {"job-1-1.png", "job-1-findings.txt"}) {
    ASSERT_EQ(symlink(outside.file("victim").c_str(), (out + name).c_str()), 0);
  }
  {
    ServeProcess server(out);
    exchange(server.port(), "<zz>A<p>");
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.output().find("job 1 from"), std::string::npos) << server.output();
    EXPECT_NE(server.output().find("; not kept whole: " + out + "job-1-1.png: File exists"), std::string::npos)
        << server.output();
  }
  EXPECT_EQ(read_bytes(outside.file("victim")), "precious\n");
  EXPECT_EQ(read_bytes(out + "job-1.prn"), "<zz>A<p>");

  // A job file that is a link is passed over; a log that is a link stops
  // the server before it listens.
  ASSERT_EQ(symlink(outside.file("victim").c_str(), (out + "job-2.prn").c_str()), 0);
  {
    ServeProcess server(out);
    exchange(server.port(), "B<p>");
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.output().find("job 3 from"), std::string::npos) << server.output();
  }
  EXPECT_EQ(read_bytes(out + "job-3.prn"), "B<p>");
  EXPECT_EQ(read_bytes(outside.file("victim")), "precious\n");
  ASSERT_EQ(rename((out + "jobs.log").c_str(), (out + "old.log").c_str()), 0);
  ASSERT_EQ(symlink(outside.file("victim").c_str(), (out + "jobs.log").c_str()), 0);
  const CliRun refused = run_karvel({"serve", "--listen", "127.0.0.1:0", "--out", out});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_EQ(refused.err, "karvel: " + out + "jobs.log is a symbolic link: not written through\n");
  EXPECT_EQ(read_bytes(outside.file("victim")), "precious\n");
}

TEST(KarvelServeHostile, ASecondServerOnTheSameFolderIsRefused) {
  TempDir dir;
  ServeProcess first(dir.file(""));
  const CliRun second = run_karvel({"serve", "--listen", "127.0.0.1:0", "--out", dir.file("")});
  EXPECT_EQ(second.exit_status, 2);
  EXPECT_EQ(second.err, "karvel: another karvel serve keeps its jobs in '" + dir.file("") + "'\n");
  EXPECT_EQ(second.out, "");
  exchange(first.port(), "A<p>");
  EXPECT_EQ(first.stop(), 0);
  EXPECT_EQ(read_bytes(dir.file("job-1.prn")), "A<p>");
}

// Past a file size limit, as on a full disk: the log keeps whole lines
// only, and every line it could not take is reported.
TEST(KarvelServeHostile, LogLinesAreWholeOrReported) {
  TempDir dir;
  ServeProcess server(dir.file(""));
  server.limit(RLIMIT_FSIZE, 1000);
  constexpr int jobs = 20;
  for (int i = 0; i < jobs; ++i) exchange(server.port(), "A");
  EXPECT_TRUE(server.wait_for("job ", jobs)) << server.output();
  EXPECT_EQ(server.stop(), 0);
  const std::string log = read_bytes(dir.file("jobs.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
  const std::vector<std::string> lines = lines_of(log);
  for (const std::string& line : lines) {
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7) << line;
  }
  const std::vector<std::string> console = lines_of(server.output());
  const auto unlogged = std::count_if(console.begin(), console.end(), [](const std::string& line) {
    return line.find("; not logged: ") != std::string::npos && line.find("jobs.log: File too large") != std::string::npos;
  });
  EXPECT_GT(unlogged, 0) << server.output();
  EXPECT_EQ(static_cast<long>(lines.size()) + unlogged, jobs) << server.output();
}

// With very few descriptors every job is still logged, or its failure named.
TEST(KarvelServeHostile, OutOfDescriptorsEveryJobIsAccountedFor) {
  TempDir dir;
  ServeProcess server(dir.file(""));
  server.limit(RLIMIT_NOFILE, 14);
  constexpr int jobs = 20;
  std::vector<int> peers;
  for (int i = 0; i < jobs; ++i) {
    const int s = connect_to(server.port());
    ASSERT_GE(s, 0);
    const std::string job = "<zz>J" + std::to_string(i) + "<p>";
    send(s, job.data(), job.size(), MSG_NOSIGNAL);
    shutdown(s, SHUT_WR);
    peers.push_back(s);
  }
  for (int s : peers) {
    closed_by_server(s);
    close(s);
  }
  EXPECT_TRUE(server.wait_for(" from 127.0.0.1:", jobs, 20000)) << server.output();
  EXPECT_EQ(server.stop(), 0);
  // Jobs start only while descriptors are left for them: all complete.
  const std::vector<std::string> log = lines_of(read_bytes(dir.file("jobs.log")));
  EXPECT_EQ(log.size(), static_cast<std::size_t>(jobs)) << server.output();
  for (const std::string& line : log) EXPECT_NE(line.find("\t1\t1\tcomplete\t"), std::string::npos) << line;
  EXPECT_NE(server.output().find("jobs at once: further peers wait their turn\n"), std::string::npos)
      << server.output();
}

TEST(KarvelServeHostile, HelpListsOnlyItsOwnOptions) {
  const CliRun help = run_karvel({"serve", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* own : {"--listen", "--out", "--reply", "--dpi", "--size", "--first-byte-timeout", "--idle-timeout",
                          "--max-connections"}) {
    EXPECT_NE(help.out.find(own), std::string::npos) << own;
  }
  for (const char* form : {"--blank", "--layout", "--set", "--graphic"}) {
    EXPECT_EQ(help.out.find(form), std::string::npos) << form << "\n" << help.out;
  }
}

TEST(KarvelServeHostile, RefusesATicketNoPrinterPrints) {
  TempDir dir;
  const CliRun run = run_karvel({"serve", "--listen", "127.0.0.1:0", "--out", dir.file(""), "--size", "98x98"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err,
            "karvel: --size: a ticket of 98 x 98 inches is beyond what a ticket printer prints (at most 10 inches "
            "each way)\n");
}

}  // namespace
}  // namespace karvel::test
