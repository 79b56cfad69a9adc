// The coordinator against loopback printers that record every ticket they
// receive: the run's promises hold whatever a printer does, and the status
// says what the printers received.

#include "run/coordinator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <map>
#include <memory>

#include "run_invariants.h"
#include "ticket_printer.h"

namespace karvel::run {
namespace {

namespace fs = std::filesystem;
using test::TicketPrinter;
using Behaviour = TicketPrinter::Behaviour;

// Tickets "<RC10,10><F3>N<p>" with an odd font now and then, so that blocks
// start from a state of their own.
MadeTickets numbered(std::uint64_t count) {
  MadeTickets tickets;
  for (std::uint64_t n = 1; n <= count; ++n) {
    tickets.add_text("<RC10,10>" + std::string(n % 13 == 0 ? "<F12>" : "") + std::to_string(n) +
                     "<RC40,10>SEAT ROW TICKET<p>");
  }
  return tickets;
}

class CoordinatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/karvel-coordinator-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    ledger_ = Ledger::open(dir_ / "runs.db").value();
  }
  void TearDown() override {
    ledger_.reset();
    fs::remove_all(dir_);
  }

  // Runs `count` tickets over `printers` in blocks of `block`.
  CoordinatorResult run(std::vector<TicketPrinter*> printers, std::uint64_t count, std::uint64_t block,
                        int max_failures = 3, std::chrono::milliseconds wait_close = std::chrono::milliseconds(2000)) {
    tickets_ = std::make_unique<MadeTickets>(numbered(count));
    RunSpec spec{.name = "r", .inputs = "{}", .tickets = count, .block_size = block, .max_failures = max_failures};
    std::vector<Destination> destinations;
    for (TicketPrinter* p : printers) {
      spec.printers.push_back(p->address());
      rawsend::SendOptions options;
      options.stall_timeout = std::chrono::milliseconds(400);
      options.wait_close = wait_close;
      destinations.push_back({p->address(), raw_port_delivery({"127.0.0.1", p->port()}, options)});
    }
    EXPECT_TRUE(ledger_->create_run(spec, 0));
    CoordinatorOptions options{.block_size = block, .max_failures = max_failures, .backoff = std::chrono::milliseconds(20)};
    CoordinatorHooks hooks{.say = [this](std::string_view line) { said_.emplace_back(line); }};
    const CoordinatorResult result = coordinate(*ledger_, "r", *tickets_, destinations, options, hooks);
    for (TicketPrinter* p : printers) p->stop();
    received_.clear();
    for (TicketPrinter* p : printers) received_.push_back(p->serials());
    return result;
  }

  std::vector<std::string> faults(std::uint64_t count) {
    return test::run_faults(*ledger_->blocks("r"), count, received_);
  }

  fs::path dir_;
  std::unique_ptr<Ledger> ledger_;
  std::unique_ptr<MadeTickets> tickets_;
  std::vector<std::vector<std::uint64_t>> received_;
  std::vector<std::string> said_;
};

TEST_F(CoordinatorTest, ThreePrintersOneResettingMidBlock) {
  // The second printer resets in the middle of its second block.
  const std::size_t block_bytes = block_job(*std::make_unique<MadeTickets>(numbered(20)), 1, 20).bytes.size();
  TicketPrinter a, c;
  TicketPrinter b({{}, {.behaviour = Behaviour::reset_after, .bytes = block_bytes / 2}});
  const CoordinatorResult result = run({&a, &b, &c}, 600, 20);
  EXPECT_FALSE(result.stopped);
  EXPECT_FALSE(result.no_printer_left);
  EXPECT_EQ(faults(600), std::vector<std::string>{});
  // The tickets in doubt lie in the one block that failed, printer 1's.
  const auto rows = *ledger_->blocks("r");
  std::vector<const BlockRow*> doubt;
  for (const BlockRow& row : rows) {
    if (row.state == TicketState::in_doubt) doubt.push_back(&row);
  }
  ASSERT_EQ(doubt.size(), 1u);
  EXPECT_EQ(doubt[0]->printer, 1);
  EXPECT_LE(doubt[0]->range.size(), 20u);
  EXPECT_NE(doubt[0]->note.find("reset"), std::string::npos) << doubt[0]->note;
  // The status agrees with the printers: each printed what it received,
  // but for the tickets in doubt.
  auto summary = ledger_->summary("r");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->count(TicketState::printed) + summary->count(TicketState::in_doubt), 600u);
  std::uint64_t received_in_doubt = 0;
  for (std::uint64_t n : received_[1]) received_in_doubt += n >= doubt[0]->range.first && n <= doubt[0]->range.last;
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(summary->printers[p].tickets, received_[p].size() - (p == 1 ? received_in_doubt : 0)) << p;
  }
  EXPECT_NE(summary->printers[1].last_outcome, "");
}

// A printer that fails every way the one-job path knows is dropped after
// so many failures; the others print everything it never took.
TEST_F(CoordinatorTest, AFailingPrinterIsDroppedAndItsTicketsGoElsewhere) {
  struct Case {
    const char* name;
    TicketPrinter::Serving serving;
    // Bytes the printer's system took are acknowledged, read or not: a
    // printer that closes at once may leave some in doubt.
    std::optional<bool> leaves_doubt;
  };
  for (const Case& c : std::vector<Case>{
           {"closes at once", {.behaviour = Behaviour::close_at_once}, std::nullopt},
           {"resets after 100 bytes", {.behaviour = Behaviour::reset_after, .bytes = 100}, true},
           {"never reads", {.behaviour = Behaviour::never_read}, true},
       }) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    said_.clear();
    // The good printer takes its time, so that work is left while the bad
    // one fails three times, however fast the machine.
    TicketPrinter good({}, std::chrono::milliseconds(150));
    TicketPrinter bad({c.serving, c.serving, c.serving, c.serving});
    const CoordinatorResult result = run({&good, &bad}, 200, 10, 3, std::chrono::milliseconds(300));
    EXPECT_FALSE(result.no_printer_left);
    EXPECT_EQ(faults(200), std::vector<std::string>{});
    auto summary = ledger_->summary("r");
    EXPECT_TRUE(summary->printers[1].dropped);
    EXPECT_NE(summary->printers[1].reason.find("3 failures"), std::string::npos) << summary->printers[1].reason;
    ASSERT_EQ(said_.size(), 1u);
    EXPECT_NE(said_[0].find("dropped from run r"), std::string::npos) << said_[0];
    if (c.leaves_doubt) EXPECT_EQ(summary->count(TicketState::in_doubt) > 0, *c.leaves_doubt);
    EXPECT_EQ(summary->count(TicketState::printed) + summary->count(TicketState::in_doubt), 200u);
  }
}

TEST_F(CoordinatorTest, AFastPrinterPrintsMoreBlocksThanASlowOne) {
  TicketPrinter fast;
  TicketPrinter slow({{.behaviour = Behaviour::read_in_bursts, .bytes = 128, .pause = std::chrono::milliseconds(40)},
                      {.behaviour = Behaviour::read_in_bursts, .bytes = 128, .pause = std::chrono::milliseconds(40)}},
                     std::chrono::milliseconds(100));
  run({&fast, &slow}, 400, 10);
  EXPECT_EQ(faults(400), std::vector<std::string>{});
  auto summary = ledger_->summary("r");
  EXPECT_EQ(summary->count(TicketState::printed), 400u);
  EXPECT_GT(summary->printers[0].blocks, summary->printers[1].blocks);
  EXPECT_GT(summary->printers[1].blocks, 0u);
}

TEST_F(CoordinatorTest, NoPrinterLeftLeavesTheRestNotSent) {
  // A port that refuses every connection: nothing of any block went.
  const int refusing = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(refusing, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(refusing, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string where = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  tickets_ = std::make_unique<MadeTickets>(numbered(30));
  ASSERT_TRUE(ledger_->create_run(RunSpec{.name = "r", .tickets = 30, .block_size = 10, .printers = {where}}, 0));
  std::vector<Destination> destinations{{where, raw_port_delivery({"127.0.0.1", ntohs(address.sin_port)})}};
  const CoordinatorResult result = coordinate(*ledger_, "r", *tickets_, destinations,
                                              {.block_size = 10, .max_failures = 2, .backoff = std::chrono::milliseconds(10)},
                                              {.say = [this](std::string_view line) { said_.emplace_back(line); }});
  ::close(refusing);
  EXPECT_TRUE(result.no_printer_left);
  EXPECT_EQ(ledger_->summary("r")->count(TicketState::not_sent), 30u);
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("after 2 failures in a row"), std::string::npos) << said_[0];
}

TEST_F(CoordinatorTest, AStopLetsTheBlocksUnderWayFinish) {
  std::atomic<bool> stop{true};
  TicketPrinter a;
  tickets_ = std::make_unique<MadeTickets>(numbered(50));
  ASSERT_TRUE(ledger_->create_run(RunSpec{.name = "r", .tickets = 50, .block_size = 10, .printers = {a.address()}}, 0));
  std::vector<Destination> destinations{{a.address(), raw_port_delivery({"127.0.0.1", a.port()})}};
  const CoordinatorResult result =
      coordinate(*ledger_, "r", *tickets_, destinations, {.block_size = 10, .stop = &stop});
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(ledger_->summary("r")->count(TicketState::not_sent), 50u);
}

}  // namespace
}  // namespace karvel::run
