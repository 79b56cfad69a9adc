// Stocks and printer calibration on the command line: `karvel stocks`,
// `--stock`, keep-clear findings in `check`, `karvel printers set` and a
// `send` moved by the printer's offset, refused when it would push a slot
// off the ticket, logged with it, and reprinted as logged. The tool runs
// as a process against loopback printers, with its data, configuration and
// state folders in scratch directories.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "joblog/job_record.h"
#include "loopback_server.h"
#include "state_folder.h"

namespace karvel::test {
namespace stock_cli {

using Args = std::vector<std::string>;

Args args_with(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string loopback(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// XDG_DATA_HOME and XDG_CONFIG_HOME pointed at scratch folders for one
// test, with the job log's state folder.
class UserFolders {
 public:
  UserFolders() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = ::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", state_.dir().file("data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", state_.dir().file("config").c_str(), 1);
    std::filesystem::create_directories(stocks());
  }
  ~UserFolders() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  std::string stocks() const { return state_.dir().file("data/karvel/stocks"); }

 private:
  StateFolder state_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct Listed {
  std::string name, size, dpi, sensing, origin, source;
};

std::vector<Listed> listed_stocks() {
  const CliRun run = run_karvel({"stocks"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::vector<Listed> stocks;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    EXPECT_EQ(fields.size(), 6u) << line;
    if (fields.size() == 6) stocks.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return stocks;
}

// Choosing each shipped stock gives the code of its size typed by hand.
TEST(KarvelStock, EachShippedStockIsItsSizeTypedByHand) {
  UserFolders folders;
  const std::vector<Listed> stocks = listed_stocks();
  ASSERT_GE(stocks.size(), 6u);
  for (const Listed& stock : stocks) {
    SCOPED_TRACE(stock.name);
    EXPECT_EQ(stock.origin, "shipped");
    EXPECT_FALSE(stock.source.empty());
    const std::string length = stock.size.substr(0, stock.size.find('x'));
    const std::string width = stock.size.substr(stock.size.find('x') + 1);
    const CliRun chosen = run_karvel({"code", "--stock", stock.name});
    const CliRun typed = run_karvel({"code", "--set", "dpi=" + stock.dpi, "--set", "twidth=" + width, "--set",
                                     "tlength=" + length});
    ASSERT_EQ(chosen.exit_status, 0) << chosen.err;
    ASSERT_EQ(typed.exit_status, 0) << typed.err;
    EXPECT_EQ(chosen.out, typed.out);
    const CliRun job_chosen = run_karvel({"job", "--stock", stock.name});
    const CliRun job_typed = run_karvel({"job", "--set", "dpi=" + stock.dpi, "--set", "twidth=" + width, "--set",
                                         "tlength=" + length});
    EXPECT_EQ(job_chosen.out, job_typed.out);
  }
  const CliRun unknown = run_karvel({"code", "--stock", "No such stock"});
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_NE(unknown.err.find("no stock named 'No such stock'"), std::string::npos);
  EXPECT_TRUE(unknown.out.empty());
}

TEST(KarvelStock, UserStocksAreListedAndTheirAreasChecked) {
  UserFolders folders;
  write_bytes(folders.stocks() + "/gala.stock",
              "[Gala]\nlength = 5.5\nwidth = 2\nresolution = 200\nsensing = black mark\n"
              "keep-clear = 0,0,400,100 stub perforation\n");
  write_bytes(folders.stocks() + "/broken.stock", "[Broken]\nlength = 5.5\n");
  const CliRun list = run_karvel({"stocks"});
  EXPECT_EQ(list.exit_status, 0);
  EXPECT_EQ(list.out.rfind("Gala\t5.5x2\t200\tblack mark\tuser\t\n", 0), 0u) << list.out;
  EXPECT_NE(list.err.find("broken.stock line 1: stock 'Broken' has no length or no width"), std::string::npos)
      << list.err;

  const Args form = {"--blank", "--set", "row[4]=20", "--set", "column[4]=20", "--set", "msg[4]=ADMIT ONE"};
  const CliRun inside = run_karvel(args_with({"check", "--stock", "Gala"}, form));
  EXPECT_NE(inside.out.find("slot 4: warning: "), std::string::npos) << inside.out;
  EXPECT_NE(inside.out.find(" dots inside the keep-clear area 'stub perforation'"), std::string::npos) << inside.out;
  EXPECT_EQ(inside.exit_status, 0) << "a warning alone passes";

  const CliRun clear = run_karvel(args_with(args_with({"check", "--stock", "Gala"}, form), {"--set", "row[4]=200"}));
  EXPECT_EQ(clear.out.find("keep-clear"), std::string::npos) << clear.out;
  const CliRun no_stock = run_karvel(args_with({"check"}, form));
  EXPECT_EQ(no_stock.out.find("keep-clear"), std::string::npos);
}

const Args two_slots = {"--blank",          "--set", "row[0]=40",  "--set", "column[0]=50", "--set",
                        "msg[0]=ADMIT ONE", "--set", "row[3]=300", "--set", "column[3]=600", "--set",
                        "font[3]=code39",   "--set", "msg[3]=1234"};

// The bytes of a send to a calibrated printer are the job of the form with
// every row and column moved by hand; the log says by how much, and a
// reprint sends those bytes again whatever the offset is now.
TEST(KarvelCalibration, AnOffsetJobIsTheFormMovedByHand) {
  UserFolders folders;
  LoopbackServer printer;
  const CliRun set = run_karvel({"printers", "set", loopback(printer.port()), "--offset", "-6,4"});
  ASSERT_EQ(set.exit_status, 0) << set.err;
  const CliRun listed = run_karvel({"printers"});
  EXPECT_EQ(listed.out, "-6,4\t" + loopback(printer.port()) + "\n");

  const CliRun sent = run_karvel(args_with({"send", "--printer", loopback(printer.port())}, two_slots));
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  const std::string bytes = printer.received();

  Args moved = two_slots;
  for (std::string& arg : moved) {
    if (arg == "row[0]=40") arg = "row[0]=44";
    if (arg == "column[0]=50") arg = "column[0]=44";
    if (arg == "row[3]=300") arg = "row[3]=304";
    if (arg == "column[3]=600") arg = "column[3]=594";
  }
  // The slots with nothing to print move too, as far as the edge.
  for (int s = 0; s < 18; ++s) {
    if (s == 0 || s == 3) continue;
    moved.insert(moved.end(), {"--set", "row[" + std::to_string(s) + "]=4"});
  }
  const CliRun by_hand = run_karvel(args_with({"job"}, moved));
  EXPECT_EQ(bytes, by_hand.out);
  EXPECT_NE(bytes, run_karvel(args_with({"job"}, two_slots)).out);
  EXPECT_EQ(run_karvel(args_with({"code"}, two_slots)).out.find("<RC44,44>"), std::string::npos)
      << "the code is the form's";

  const CliRun log = run_karvel({"log", "--json"});
  std::optional<joblog::JobRecord> record = joblog::parse_json_line(log.out.substr(0, log.out.find('\n')));
  ASSERT_TRUE(record) << log.out;
  ASSERT_TRUE(record->offset);
  EXPECT_EQ(*record->offset, (joblog::LoggedOffset{-6, 4}));

  ASSERT_EQ(run_karvel({"printers", "set", loopback(printer.port()), "--offset", "10,10"}).exit_status, 0);
  LoopbackServer again;
  const CliRun reprint = run_karvel({"reprint", "1", "--printer", loopback(again.port())});
  ASSERT_EQ(reprint.exit_status, 0) << reprint.err;
  EXPECT_EQ(again.received(), bytes);
  const CliRun log2 = run_karvel({"log", "--json"});
  const std::string second = log2.out.substr(log2.out.find('\n') + 1);
  std::optional<joblog::JobRecord> reprinted = joblog::parse_json_line(second.substr(0, second.find('\n')));
  ASSERT_TRUE(reprinted) << log2.out;
  ASSERT_TRUE(reprinted->offset);
  EXPECT_EQ(*reprinted->offset, (joblog::LoggedOffset{-6, 4}));
}

// An offset that pushes a slot off the ticket sends nothing: the printer's
// one connection is still free for the next job, whose bytes are all it gets.
TEST(KarvelCalibration, AnOffsetOffTheTicketSendsNothing) {
  UserFolders folders;
  LoopbackServer printer;
  ASSERT_EQ(run_karvel({"printers", "set", loopback(printer.port()), "--offset", "-60,0"}).exit_status, 0);
  const CliRun refused = run_karvel(args_with({"send", "--printer", loopback(printer.port())}, two_slots));
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_NE(refused.err.find("slot 0: column 50 moved 60 dots left lies before the ticket's left edge"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("nothing sent"), std::string::npos);

  ASSERT_EQ(run_karvel({"printers", "set", loopback(printer.port()), "--offset", "0,0"}).exit_status, 0);
  EXPECT_EQ(run_karvel({"printers"}).out, "");
  ASSERT_EQ(run_karvel(args_with({"send", "--printer", loopback(printer.port())}, two_slots)).exit_status, 0);
  EXPECT_EQ(printer.received(), run_karvel(args_with({"job"}, two_slots)).out);

  const CliRun bad = run_karvel({"printers", "set", loopback(printer.port()), "--offset", "six,4"});
  EXPECT_EQ(bad.exit_status, 2);
}

// The calibration ticket at the stock's size, printed where it is placed
// whatever the printer's offset.
TEST(KarvelCalibration, TheCalibrationTicketIsAGraphicAndItsWords) {
  UserFolders folders;
  const Args ticket = {"--calibration-ticket", "--stock", "Admission ticket 2 x 5.5 in"};
  const CliRun job = run_karvel(args_with({"job"}, ticket));
  ASSERT_EQ(job.exit_status, 0) << job.err;
  EXPECT_EQ(job.out.rfind("<RC0,0><SP0,0><bmp><G", 0), 0u) << job.out.substr(0, 80);
  EXPECT_NE(job.out.find("CROSS AT COLUMN 100, ROW 100"), std::string::npos);

  LoopbackServer printer;
  ASSERT_EQ(run_karvel({"printers", "set", loopback(printer.port()), "--offset", "-6,4"}).exit_status, 0);
  const CliRun sent = run_karvel(args_with({"send", "--printer", loopback(printer.port())}, ticket));
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  EXPECT_EQ(printer.received(), job.out);
}

}  // namespace stock_cli
}  // namespace karvel::test
