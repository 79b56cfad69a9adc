/*
 * Tests rawsend::send_job against MisbehavingPrinter instances on loopback. Each case starts a
 * printer with one behaviour, sends a job to its port, and checks the returned status, message,
 * acknowledged count and replies against what printer.received() collected. Jobs come as whole
 * strings, as a ChunkSource of pieces, or as pieces whose byte ranges are read from a file through
 * SendOptions::file_behind, which JobOverAFile and FileOfBytes set up. The last cases need no
 * printer: a refused port, hosts that are not numeric addresses, endpoint text and the default
 * wait for the close.
 */
#include "rawsend/raw_sender.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

#include <string>
#include <vector>

#include "misbehaving_printer.h"

namespace karvel::test {
namespace {

using rawsend::SendOptions;
using rawsend::SendResult;
using rawsend::SendStatus;
using std::chrono::milliseconds;
using Behaviour = MisbehavingPrinter::Behaviour;

// Every byte value, in an order that a swapped or dropped piece would break.
std::string every_byte_value(std::size_t size) {
  std::string bytes(size, '\0');
  // Because 7 is odd, i*7 covers all 256 values within each block of 256 indices, and i/256 shifts
  // each block by one. So a piece moved by a whole block still differs: i = 0 gives 0, while i =
  // 256 gives (1792 + 1) & 0xFF = 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

rawsend::Endpoint loopback(std::uint16_t port) { return {"127.0.0.1", port}; }

std::string where(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// Most cases shorten only the wait for the close; the stall limit stays at 5 s unless one is
// given.
SendOptions quick(milliseconds wait_close, milliseconds stall = milliseconds(5000)) {
  SendOptions options;
  options.wait_close = wait_close;
  options.stall_timeout = stall;
  return options;
}

// A loopback port that refuses connections: bound, never listening.
class ClosedPort {
 public:
  // Bound but never listening, so a connection to its port is refused. Holding the bound socket
  // keeps the port from going to any other socket while the test runs.
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() { ::close(fd_); }
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

struct DeliveryCase {
  const char* name;
  std::string job;
  Behaviour behaviour;
};

TEST(RawSender, DeliversEveryByteAndWaitsForTheClose) {
  const std::vector<DeliveryCase> cases = {
      {"empty job", "", Behaviour::read_all},
      {"one ticket", "<RC10,10><F2><HW1,1>TEST<p>", Behaviour::read_all},
      {"nul and high bytes", std::string("<bmp><G4>\x00\xff\x80\x01<p>", 16), Behaviour::read_all},
      {"12 MB, every byte value", every_byte_value(12 * 1024 * 1024 + 3), Behaviour::read_all},
      {"printer answers before closing", "<RC10,10><F2>HELLO<p>", Behaviour::read_all_and_reply},
  };
  for (const DeliveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reply is set for every case, but serve_one sends a non-empty reply after reading under
    // both read_all behaviours, so every job here is answered and must still count as sent.
    MisbehavingPrinter printer({.behaviour = c.behaviour, .reply = "\x06 OK\r\n"});
    const SendResult result = rawsend::send_job(loopback(printer.port()), c.job);
    EXPECT_EQ(result.status, SendStatus::sent) << result.message;
    // The message counts the job's bytes, so the empty job must report "sent 0 bytes".
    EXPECT_EQ(result.message, "sent " + std::to_string(c.job.size()) + " bytes to " + where(printer.port()));
    EXPECT_EQ(result.acknowledged, c.job.size());
    // received() joins the printer's thread, so the bytes are complete. EXPECT_TRUE keeps a
    // mismatch from printing both multi-megabyte strings.
    EXPECT_TRUE(printer.received() == c.job);
  }
}

TEST(RawSender, KeepsWhatThePrinterAnswered) {
  const std::string job = "<RC10,10><F2>HELLO<p>";
  MisbehavingPrinter quiet({.behaviour = Behaviour::read_all});
  EXPECT_EQ(rawsend::send_job(loopback(quiet.port()), job).replies, "");
  MisbehavingPrinter chatty({.behaviour = Behaviour::read_all_and_reply, .reply = "\x06 OK\r\n"});
  EXPECT_EQ(rawsend::send_job(loopback(chatty.port()), job).replies, "\x06 OK\r\n");
  MisbehavingPrinter flood({.behaviour = Behaviour::read_all_and_reply, .reply = std::string(10000, 'r')});
  // However much the printer answers, only rawsend::max_kept_replies bytes of it are kept.
  EXPECT_EQ(rawsend::send_job(loopback(flood.port()), job).replies, std::string(rawsend::max_kept_replies, 'r'));
}

TEST(RawSender, StreamsAJobFromPiecesOfAnySize) {
  const std::string job = every_byte_value(3 * 1024 * 1024 + 17);
  const std::vector<std::size_t> sizes = {1, 4095, 65536, 7, 1 << 20};
  std::size_t at = 0, next = 0;
  // Pieces cycle through the sizes and are clamped to what is left. The first five take 1 + 4095 +
  // 65536 + 7 + 1048576 = 1118215 bytes of the 3145745. Once `at` reaches the end, each further
  // piece is empty.
  rawsend::ChunkSource pieces = [&]() -> std::string_view {
    const std::size_t size = std::min(sizes[next++ % sizes.size()], job.size() - at);
    const std::string_view piece = std::string_view(job).substr(at, size);
    at += size;
    return piece;
  };
  MisbehavingPrinter printer({.behaviour = Behaviour::read_all});
  // The total is given apart from the source, which only yields the pieces.
  const SendResult result = rawsend::send_job(loopback(printer.port()), job.size(), pieces);
  EXPECT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(printer.received() == job);
}

TEST(RawSender, SlowReaderThatKeepsReadingIsNotStalled) {
  // Pauses of 250 ms against a stall limit of 500 ms: the queue drains in
  // bursts, and every burst counts as progress.
  const std::string job = every_byte_value(1024 * 1024);
  // A receive buffer of 8192 bytes keeps the kernel from absorbing the job, so the reader's 250 ms
  // pauses reach the sender. Each burst then frees the queue and counts as progress.
  MisbehavingPrinter printer({.behaviour = Behaviour::read_in_bursts,
                              .bytes = 256 * 1024,
                              .pause = milliseconds(250),
                              .receive_buffer = 8192});
  // The 3 s wait for the close covers the last pause and the printer's close after it.
  const SendResult result =
      rawsend::send_job(loopback(printer.port()), job, quick(milliseconds(3000), milliseconds(500)));
  EXPECT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(printer.received() == job);
}

struct FailureCase {
  const char* name;
  MisbehavingPrinter::Setup printer;
  std::size_t job_size;
  SendOptions options;
  SendStatus status;
  std::string message_start;  // the port stands for itself below
};

TEST(RawSender, APrinterThatDidNotTakeTheJobIsAFailure) {
  // The two never_read cases differ in whether the job fits the printer's buffers. 4 MiB against a
  // 4096-byte receive buffer fills them and stalls after 300 ms, while 20 KiB is taken in full and
  // fails only because no close comes.
  const std::vector<FailureCase> cases = {
      {"reset after 100 bytes",
       {.behaviour = Behaviour::reset_after, .bytes = 100, .receive_buffer = 4096},
       20 * 1024,
       quick(milliseconds(2000)),
       SendStatus::reset,
       "the printer reset the connection after acknowledging "},
      {"reset after 1 MiB of 64 MiB",
       {.behaviour = Behaviour::reset_after, .bytes = 1024 * 1024},
       64 * 1024 * 1024,
       quick(milliseconds(2000)),
       SendStatus::reset,
       "the printer reset the connection after acknowledging "},
      {"never reads a job larger than its buffers",
       {.behaviour = Behaviour::never_read, .receive_buffer = 4096},
       4 * 1024 * 1024,
       quick(milliseconds(2000), milliseconds(300)),
       SendStatus::stalled,
       "the printer at 127.0.0.1:PORT took no data for 300 ms after acknowledging "},
      {"never reads, never closes, job fits its buffers",
       {.behaviour = Behaviour::never_read},
       20 * 1024,
       quick(milliseconds(300)),
       SendStatus::not_closed,
       "the printer took all 20480 bytes but did not close the connection within 300 ms; it may not have read "
       "the job"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    MisbehavingPrinter printer(c.printer);
    const std::string job = every_byte_value(c.job_size);
    const SendResult result = rawsend::send_job(loopback(printer.port()), job, c.options);
    std::string expected = c.message_start;
    // The port is known only once the printer is running, so PORT in the expected text is replaced
    // with it here.
    if (auto at = expected.find("PORT"); at != std::string::npos) expected.replace(at, 4, std::to_string(printer.port()));
    EXPECT_EQ(result.status, c.status) << result.message;
    // Only the start is compared, because the acknowledged count that follows varies from run to
    // run.
    EXPECT_EQ(result.message.substr(0, expected.size()), expected);
    EXPECT_EQ(result.total, c.job_size);
    if (c.printer.behaviour == Behaviour::reset_after) {
      // The printer read bytes, so some were acknowledged, and the count
      // survives the reset (the acks of the last bytes it read may not).
      EXPECT_GT(result.acknowledged, 0u) << result.message;
    }
    // A not_closed job had every byte acknowledged, so only the other failures must report a
    // shortfall and the total.
    if (c.status != SendStatus::not_closed) {
      EXPECT_LT(result.acknowledged, c.job_size);
      EXPECT_NE(result.message.find(" of " + std::to_string(c.job_size) + " bytes; it may have printed part of the job"),
                std::string::npos);
    }
    // received() releases a never_read printer at once through the wake pipe instead of letting it
    // wait out peer_wait_ms.
    EXPECT_LE(printer.received().size(), c.job_size);
  }
}

TEST(RawSender, PrinterThatClosesAtOnceFails) {
  // Its system may have acknowledged the bytes before it closed: they
  // still never reached the printer.
  MisbehavingPrinter printer({.behaviour = Behaviour::close_at_once});
  const SendResult result =
      rawsend::send_job(loopback(printer.port()), every_byte_value(20 * 1024), quick(milliseconds(2000)));
  EXPECT_FALSE(result.ok());
  // Either status is accepted, since the printer closed without reading what its system had
  // already taken.
  EXPECT_TRUE(result.status == SendStatus::reset || result.status == SendStatus::closed_early) << result.message;
  EXPECT_NE(result.message.find(" of 20480 bytes; it may have printed part of the job"), std::string::npos)
      << result.message;
  // The printer read nothing at all.
  EXPECT_EQ(printer.received(), "");
}

TEST(RawSender, NoWaitForTheCloseStillNeedsEveryByteAcknowledged) {
  MisbehavingPrinter taking({.behaviour = Behaviour::never_read});
  // 20 KiB fits the default socket buffers, so every byte is acknowledged although nothing is
  // read; a zero wait then skips waiting for the close.
  const SendResult taken = rawsend::send_job(loopback(taking.port()), every_byte_value(20 * 1024), quick(milliseconds(0)));
  EXPECT_TRUE(taken.ok()) << taken.message;

  // With a 4096-byte buffer, 4 MiB cannot all be acknowledged, so even with no wait for the close
  // the send stalls.
  MisbehavingPrinter full({.behaviour = Behaviour::never_read, .receive_buffer = 4096});
  const SendResult stuck =
      rawsend::send_job(loopback(full.port()), every_byte_value(4 * 1024 * 1024), quick(milliseconds(0), milliseconds(300)));
  EXPECT_EQ(stuck.status, SendStatus::stalled) << stuck.message;
}

// A file of the given bytes that no other test sees, gone with the object.
class FileOfBytes {
 public:
  explicit FileOfBytes(std::string_view bytes) : file_(std::tmpfile()) {
    // The flush moves the bytes out of the stdio buffer, so reads through the descriptor see them.
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::fflush(file_);
  }
  ~FileOfBytes() { std::fclose(file_); }
  int fd() const { return ::fileno(file_); }

 private:
  std::FILE* file_;
};

// A job of a header, a graphic and a trailer, whose graphic's bytes lie in a
// file. The job's own copy of the graphic is blank, so the printer receives
// the file's bytes only if they were taken from the file.
struct JobOverAFile {
  // The count in the header matches the graphic's size, 3*1024*1024 + 5 = 3145733, and the header
  // is 15 bytes long.
  std::string header = "<bmp><G3145733>";
  std::string graphic = every_byte_value(3 * 1024 * 1024 + 5);
  std::string trailer = "<p>";
  std::string blank = header + std::string(graphic.size(), '\0') + trailer;

  std::string expected() const { return header + graphic + trailer; }
  // Where the blank's graphic lies in the file, for pieces that end in it.
  SendOptions from(const FileOfBytes& file, std::size_t file_size) const {
    SendOptions options = quick(milliseconds(2000));
    const std::string_view job = blank;
    // A piece's offset in the blank comes from its data pointer, so pieces must be views into
    // `blank`. With 1 MiB pieces, the first starts at 0: from = 15 and to = min(1048576, 15 +
    // 3145733) = 1048576, so the span starts 15 bytes into the piece, runs 1048561 bytes, and is
    // read from file offset 0.
    options.file_behind = [job, this, fd = file.fd(), file_size](std::string_view piece) -> std::optional<rawsend::FileSpan> {
      const std::size_t begin = static_cast<std::size_t>(piece.data() - job.data());
      const std::size_t from = std::max(begin, header.size());
      const std::size_t to = std::min(begin + piece.size(), header.size() + file_size);
      // Pieces that lie wholly in the header or the trailer have no span and go out from the piece
      // itself.
      if (from >= to) return std::nullopt;
      return rawsend::FileSpan{from - begin, to - from, fd, from - header.size()};
    };
    return options;
  }
};

TEST(RawSender, BytesThatLieInAFileGoOutFromTheFile) {
  const JobOverAFile job;
  const FileOfBytes file(job.graphic);
  // Pieces that cut through the graphic, the command line's (the header with
  // the whole graphic, then the rest), and the whole job as one.
  for (std::size_t piece_size :
       {std::size_t{1} << 20, std::size_t{4093}, job.header.size() + job.graphic.size(), job.blank.size()}) {
    SCOPED_TRACE(piece_size);
    MisbehavingPrinter printer({.behaviour = Behaviour::read_all});
    const SendResult result = rawsend::send_job(loopback(printer.port()), job.blank.size(),
                                                rawsend::chunks_of(job.blank, piece_size), job.from(file, job.graphic.size()));
    EXPECT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.acknowledged, job.blank.size());
    EXPECT_TRUE(printer.received() == job.expected());
  }
}

TEST(RawSender, AFileThatEndsEarlyOrAPrinterThatResetsEndsTheSendWithAResult) {
  const JobOverAFile job;
  // The file lost its last kibibyte after the job was made.
  const FileOfBytes short_file(std::string_view(job.graphic).substr(0, job.graphic.size() - 1024));
  MisbehavingPrinter reading({.behaviour = Behaviour::read_all});
  const SendResult cut = rawsend::send_job(loopback(reading.port()), job.blank.size(), rawsend::chunks_of(job.blank),
                                           job.from(short_file, job.graphic.size()));
  EXPECT_EQ(cut.status, SendStatus::failed);
  // 51 is the length of the expected prefix, trailing space included.
  EXPECT_EQ(cut.message.substr(0, 51), "a file of the job ended before its bytes were sent ");
  EXPECT_NE(cut.message.find("it may have printed part of the job"), std::string::npos) << cut.message;

  // Writing from the file to a connection the printer has closed or reset
  // raises SIGPIPE (sendfile cannot be told not to), which must neither end
  // the process nor be left pending.
  const FileOfBytes file(job.graphic);
  const std::vector<MisbehavingPrinter::Setup> printers = {
      {.behaviour = Behaviour::reset_after, .bytes = 64 * 1024, .receive_buffer = 4096},
      {.behaviour = Behaviour::close_at_once},
  };
  for (const MisbehavingPrinter::Setup& setup : printers) {
    MisbehavingPrinter printer(setup);
    const SendResult lost = rawsend::send_job(loopback(printer.port()), job.blank.size(),
                                              rawsend::chunks_of(job.blank, 1 << 16), job.from(file, job.graphic.size()));
    EXPECT_FALSE(lost.ok());
    EXPECT_TRUE(lost.status == SendStatus::reset || lost.status == SendStatus::closed_early) << lost.message;
    sigset_t pending;
    // Checked after each send: SIGPIPE must not still be pending once send_job returns.
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  }
}

TEST(RawSender, RefusedConnection) {
  ClosedPort closed;
  const SendResult result = rawsend::send_job(loopback(closed.port()), "<p>");
  EXPECT_EQ(result.status, SendStatus::connect_failed);
  EXPECT_EQ(result.message, "connection refused by " + where(closed.port()));
  EXPECT_EQ(result.acknowledged, 0u);
}

TEST(RawSender, NamesAreNeverLookedUp) {
  // Names, a blank host, and addresses padded with spaces must all be rejected as text, with no
  // lookup.
  const std::vector<std::string> hosts = {"localhost", "printer.example", " 127.0.0.1", "127.0.0.1 ", ""};
  for (const std::string& host : hosts) {
    SCOPED_TRACE(host);
    const SendResult result = rawsend::send_job({host, 9100}, "<p>");
    EXPECT_EQ(result.status, SendStatus::bad_address);
    EXPECT_EQ(result.message, "'" + host + "' is not a numeric IPv4 or IPv6 address (names are not looked up)");
  }
}

TEST(RawSender, EndpointsNameIpv6InBrackets) {
  EXPECT_EQ(rawsend::endpoint_text({"::1", 9100}), "[::1]:9100");
  EXPECT_EQ(rawsend::endpoint_text({"10.0.0.7", 6101}), "10.0.0.7:6101");
}

TEST(RawSender, DefaultWaitGrowsWithTheJob) {
  // For an empty job the wait is 10 s, and for a job of 16 MiB it is 26 s.
  EXPECT_EQ(rawsend::default_wait_close(0), milliseconds(10000));
  EXPECT_EQ(rawsend::default_wait_close(16 * 1024 * 1024), milliseconds(26000));
}

}  // namespace
}  // namespace karvel::test
