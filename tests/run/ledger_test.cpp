// The ledger: blocks carved from the tickets not yet sent, split by what a
// printer acknowledged, settled after a crash, resolved by the operator;
// every change visible to another connection once the call returns.

#include "run/ledger.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <thread>

namespace karvel::run {
namespace {

namespace fs = std::filesystem;

class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/karvel-ledger-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    auto opened = Ledger::open(path());
    ASSERT_TRUE(opened) << opened.error().message;
    ledger_ = std::move(*opened);
  }
  void TearDown() override {
    ledger_.reset();
    fs::remove_all(dir_);
  }
  fs::path path() const { return dir_ / "runs.db"; }
  RunSpec spec(std::string name, std::uint64_t tickets) const {
    return RunSpec{.name = name, .inputs = "{}", .tickets = tickets, .fingerprint = 0xfeedface12345678ull,
                   .block_size = 10, .max_failures = 3, .printers = {"127.0.0.1:9100", "127.0.0.1:9101"}};
  }
  std::string states(std::string_view name) {
    std::string text;
    const auto rows = ledger_->blocks(name);
    for (const BlockRow& row : *rows) {
      text += std::to_string(row.range.first) + "-" + std::to_string(row.range.last) + ":" +
              std::string(state_key(row.state)) + (row.reprint ? "(reprint)" : "") + " ";
    }
    return text;
  }
  Block claim(std::string_view name, int printer, std::uint64_t most) {
    auto claimed = ledger_->claim(name, printer, most, 1000);
    EXPECT_TRUE(claimed && *claimed);
    return claimed && *claimed ? **claimed : Block{};
  }

  fs::path dir_;
  std::unique_ptr<Ledger> ledger_;
};

TEST_F(LedgerTest, ARunIsKeptAsItWasStarted) {
  ASSERT_TRUE(ledger_->create_run(spec("gala", 100), 42));
  EXPECT_FALSE(ledger_->create_run(spec("gala", 5), 43));
  auto info = ledger_->run("gala");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->spec.tickets, 100u);
  EXPECT_EQ(info->spec.fingerprint, 0xfeedface12345678ull);
  EXPECT_EQ(info->spec.printers, (std::vector<std::string>{"127.0.0.1:9100", "127.0.0.1:9101"}));
  EXPECT_EQ(info->state, "started");
  EXPECT_FALSE(ledger_->run("other"));
  EXPECT_EQ(states("gala"), "1-100:not_sent ");
}

TEST_F(LedgerTest, BlocksAreCarvedInOrderAndSplitByWhatWasAcknowledged) {
  ASSERT_TRUE(ledger_->create_run(spec("r", 50), 0));
  const Block a = claim("r", 0, 10);
  const Block b = claim("r", 1, 10);
  EXPECT_EQ(a.range, (TicketRange{1, 10}));
  EXPECT_EQ(b.range, (TicketRange{11, 20}));
  ASSERT_TRUE(ledger_->printed(a.id, 2000));
  // Printer 1 acknowledged bytes of tickets 11..14: those are in doubt.
  ASSERT_TRUE(ledger_->failed(b.id, 15, 2000, "reset"));
  EXPECT_EQ(states("r"), "1-10:printed 11-14:in_doubt 15-20:not_sent 21-50:not_sent ");
  // The freed tickets go first, as a block of their own.
  const Block c = claim("r", 0, 10);
  EXPECT_EQ(c.range, (TicketRange{15, 20}));
  // A block none of whose bytes were taken is wholly free again.
  ASSERT_TRUE(ledger_->failed(c.id, 15, 3000, "refused"));
  EXPECT_EQ(claim("r", 0, 100).range, (TicketRange{15, 20}));
  auto summary = ledger_->summary("r");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->count(TicketState::printed), 10u);
  EXPECT_EQ(summary->count(TicketState::in_doubt), 4u);
  EXPECT_EQ(summary->count(TicketState::on_its_way), 6u);
  EXPECT_EQ(summary->count(TicketState::not_sent), 30u);
  EXPECT_EQ(ranges_text(summary->in_doubt), "11-14");
  EXPECT_EQ(summary->printers[0].tickets, 10u);
  EXPECT_EQ(summary->printers[0].blocks, 1u);
}

TEST_F(LedgerTest, ChangesAreOnDiskWhenTheCallReturns) {
  ASSERT_TRUE(ledger_->create_run(spec("r", 30), 0));
  const Block a = claim("r", 0, 10);
  // Another process's view, while this one still holds its connection.
  auto other = Ledger::open(path());
  ASSERT_TRUE(other);
  EXPECT_EQ((*other)->summary("r")->count(TicketState::on_its_way), 10u);
  ASSERT_TRUE(ledger_->printed(a.id, 1));
  EXPECT_EQ((*other)->summary("r")->count(TicketState::printed), 10u);
  // A coordinator that died holding a block: the block is in doubt, never free.
  claim("r", 1, 10);
  auto settled = (*other)->settle_on_its_way("r", 5);
  ASSERT_TRUE(settled);
  EXPECT_EQ(*settled, 10u);
  EXPECT_EQ(states("r"), "1-10:printed 11-20:in_doubt 21-30:not_sent ");
}

TEST_F(LedgerTest, TwoConnectionsNeverTakeTheSameTicket) {
  ASSERT_TRUE(ledger_->create_run(spec("r", 400), 0));
  std::vector<Block> taken[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([this, t, &taken] {
      auto mine = Ledger::open(path());
      ASSERT_TRUE(mine);
      for (;;) {
        auto claimed = (*mine)->claim("r", t, 7, 0);
        ASSERT_TRUE(claimed) << claimed.error().message;
        if (!*claimed) return;
        taken[t].push_back(**claimed);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::multiset<std::uint64_t> numbers;
  for (const auto& blocks : taken) {
    for (const Block& b : blocks) {
      for (std::uint64_t n = b.range.first; n <= b.range.last; ++n) numbers.insert(n);
    }
  }
  EXPECT_EQ(numbers.size(), 400u);
  EXPECT_EQ(std::set<std::uint64_t>(numbers.begin(), numbers.end()).size(), 400u);
}

TEST_F(LedgerTest, TheOperatorResolvesTicketsInDoubt) {
  ASSERT_TRUE(ledger_->create_run(spec("r", 40), 0));
  const Block a = claim("r", 0, 20);
  ASSERT_TRUE(ledger_->failed(a.id, 21, 0, "never closed"));  // 1-20 in doubt
  const Block b = claim("r", 1, 20);
  ASSERT_TRUE(ledger_->printed(b.id, 0));
  Resolution r;
  r.printed = {{1, 5}};
  r.not_printed = {{6, 8}, {12, 12}};
  r.voided = {{9, 9}, {30, 31}};  // a ticket in doubt, and two printed ones spoilt
  ASSERT_TRUE(ledger_->resolve("r", r, 100));
  EXPECT_EQ(states("r"),
            "1-5:printed 6-8:not_sent 9-9:void 9-9:not_sent(reprint) 10-11:in_doubt 12-12:not_sent 13-20:in_doubt "
            "21-29:printed 30-31:void 30-31:not_sent(reprint) 32-40:printed ");
  auto summary = ledger_->summary("r");
  EXPECT_EQ(ranges_text(summary->in_doubt), "10-11,13-20");
  EXPECT_EQ(summary->count(TicketState::void_ticket), 3u);
  EXPECT_EQ(summary->reprints, 3u);
  // What is not in doubt cannot be called printed or not printed; nothing
  // of a refused resolution is kept.
  for (Resolution bad : {Resolution{.printed = {{20, 21}}}, Resolution{.not_printed = {{1, 1}}},
                         Resolution{.printed = {{10, 10}}, .not_printed = {{40, 40}}},
                         Resolution{.voided = {{6, 6}}}}) {
    const std::string before = states("r");
    EXPECT_FALSE(ledger_->resolve("r", bad, 0));
    EXPECT_EQ(states("r"), before);
  }
  // The reprints are sent as blocks of their own.
  EXPECT_EQ(claim("r", 0, 50).range, (TicketRange{6, 8}));
  const Block reprint = claim("r", 0, 50);
  EXPECT_EQ(reprint.range, (TicketRange{9, 9}));
  EXPECT_TRUE(reprint.reprint);
}

TEST_F(LedgerTest, StopAndPrintersAreKept) {
  ASSERT_TRUE(ledger_->create_run(spec("r", 10), 0));
  ASSERT_TRUE(ledger_->request_stop("r", true));
  EXPECT_TRUE(ledger_->run("r")->stop_requested);
  EXPECT_FALSE(ledger_->request_stop("nope", true));
  ASSERT_TRUE(ledger_->printer_outcome("r", PrinterRow{.index = 1, .address = "", .failures = 3, .dropped = true,
                                                       .reason = "3 failures", .last_outcome = "reset"}));
  ASSERT_TRUE(ledger_->set_printers("r", {"127.0.0.1:9101", "10.0.0.9:9100"}));
  auto summary = ledger_->summary("r");
  ASSERT_EQ(summary->printers.size(), 3u);
  EXPECT_TRUE(summary->printers[0].dropped);   // left out on resume
  EXPECT_FALSE(summary->printers[1].dropped);  // named again: tried again
  EXPECT_EQ(summary->printers[1].last_outcome, "reset");
  EXPECT_EQ(summary->printers[2].address, "10.0.0.9:9100");
}

}  // namespace
}  // namespace karvel::run
