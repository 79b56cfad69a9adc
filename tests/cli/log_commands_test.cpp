// `karvel send` records each job in the job log; `karvel log` lists it and
// `karvel reprint` sends a kept job's bytes again. The tool runs as a
// process against loopback printers, with its state folder in a scratch
// directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "logged_jobs.h"
#include "state_folder.h"
#include "joblog/job_record.h"
#include "loopback_server.h"
#include "misbehaving_printer.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;
using joblog::JobRecord;
using Behaviour = MisbehavingPrinter::Behaviour;

const Args counting_form = {"--blank", "--set", "row[0]=10", "--set", "msg[0]=500",
                            "--set",   "inc[0]=5", "--set", "copies=3"};

Args args_with(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string loopback(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

TEST(KarvelLog, RecordsACompleteAndAFailedJob) {
  StateFolder state;
  CliRun job = run_karvel(args_with({"job"}, counting_form));
  ASSERT_EQ(job.exit_status, 0);

  MisbehavingPrinter good({.behaviour = Behaviour::read_all_and_reply, .reply = std::string("\x06\x00", 2)});
  CliRun sent = run_karvel(args_with({"send", "--printer", loopback(good.port())}, counting_form));
  EXPECT_EQ(sent.exit_status, 0) << sent.err;
  EXPECT_EQ(good.received(), job.out);

  MisbehavingPrinter bad({.behaviour = Behaviour::reset_after, .bytes = 100});
  CliRun cut = run_karvel(args_with({"send", "--printer", loopback(bad.port())}, counting_form));
  EXPECT_EQ(cut.exit_status, 1);

  std::vector<JobRecord> jobs = logged_jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].id, 1);
  EXPECT_EQ(jobs[0].printer, loopback(good.port()));
  EXPECT_EQ(jobs[0].bytes, job.out.size());
  EXPECT_EQ(jobs[0].tickets, 3);
  EXPECT_EQ(jobs[0].serials, (std::vector<joblog::SerialRange>{{0, "500", "510"}}));
  EXPECT_FALSE(jobs[0].records);
  EXPECT_TRUE(jobs[0].complete);
  EXPECT_EQ(jobs[0].replies, "6 0");
  EXPECT_EQ(read_bytes(state.kept(1)), job.out);

  EXPECT_EQ(jobs[1].id, 2);
  EXPECT_FALSE(jobs[1].complete);
  EXPECT_EQ("karvel: " + jobs[1].reason + "\n", cut.err);
  // How far it got is what the printer's side acknowledged, as the reason says.
  EXPECT_LE(jobs[1].acknowledged, job.out.size());
  EXPECT_NE(jobs[1].reason.find("acknowledging " + std::to_string(jobs[1].acknowledged) + " of "), std::string::npos)
      << jobs[1].reason;
  EXPECT_EQ(read_bytes(state.kept(2)), job.out);

  CliRun listing = run_karvel({"log"});
  EXPECT_EQ(listing.exit_status, 0);
  const std::string first_line = listing.out.substr(0, listing.out.find('\n'));
  EXPECT_EQ(first_line, "1\t" + jobs[0].time + "\t" + loopback(good.port()) + "\t" + std::to_string(job.out.size()) +
                            " bytes\t3 tickets\tkept\tcomplete; serials slot 0 500 to 510; printer replied 6 0");
}

TEST(KarvelLog, RefusedConnectionIsLoggedAsFailed) {
  StateFolder state;
  ClosedPort closed;
  CliRun send = run_karvel(args_with({"send", "--printer", loopback(closed.port())}, counting_form));
  EXPECT_EQ(send.exit_status, 1);
  std::vector<JobRecord> jobs = logged_jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_FALSE(jobs[0].complete);
  EXPECT_EQ(jobs[0].reason, "connection refused by " + loopback(closed.port()));
  EXPECT_EQ(jobs[0].acknowledged, 0u);
}

// `send --data` sends its batch as one job, logged as plain `send` logs
// one: its tickets, its serials from the first record's first number to the
// last record's last, and the records it holds.
TEST(KarvelLog, SendDataLogsTheBatchWithItsRecords) {
  StateFolder state;
  TempDir dir;
  write_bytes(dir.file("data.csv"), "msg[1],copies\nA,3\nB,1\nC,2\n");
  const Args merged = args_with(counting_form, {"--data", dir.file("data.csv"), "--records", "1-3"});
  CliRun job = run_karvel(args_with({"job"}, merged));
  ASSERT_EQ(job.exit_status, 0) << job.err;

  MisbehavingPrinter good({.behaviour = Behaviour::read_all});
  CliRun sent = run_karvel(args_with({"send", "--printer", loopback(good.port())}, merged));
  EXPECT_EQ(sent.exit_status, 0) << sent.err;
  MisbehavingPrinter bad({.behaviour = Behaviour::reset_after, .bytes = 100});
  CliRun cut = run_karvel(args_with({"send", "--printer", loopback(bad.port())}, merged));
  EXPECT_EQ(cut.exit_status, 1);

  std::vector<JobRecord> jobs = logged_jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[0].complete);
  EXPECT_EQ(jobs[0].bytes, job.out.size());
  EXPECT_EQ(jobs[0].tickets, 6);
  EXPECT_EQ(jobs[0].serials, (std::vector<joblog::SerialRange>{{0, "500", "525"}}));
  EXPECT_EQ(jobs[0].records, (joblog::RecordRange{1, 3}));
  EXPECT_EQ(read_bytes(state.kept(1)), job.out);
  EXPECT_FALSE(jobs[1].complete);
  EXPECT_EQ(jobs[1].records, (joblog::RecordRange{1, 3}));
  // The line on standard error is the logged reason, then the record it stopped in.
  EXPECT_EQ(cut.err.rfind("karvel: " + jobs[1].reason + "; ", 0), 0u) << cut.err;

  CliRun listing = run_karvel({"log"});
  EXPECT_NE(listing.out.find("complete; serials slot 0 500 to 525; records 1 to 3\n"), std::string::npos) << listing.out;
}

TEST(KarvelReprint, SendsTheKeptBytesAgainAndLogsTheReprint) {
  StateFolder state;
  LoopbackServer first;
  ASSERT_EQ(run_karvel(args_with({"send", "--printer", loopback(first.port())}, counting_form)).exit_status, 0);
  const std::string original = first.received();

  LoopbackServer again;
  CliRun reprint = run_karvel({"reprint", "1", "--printer", loopback(again.port())});
  EXPECT_EQ(reprint.exit_status, 0) << reprint.err;
  EXPECT_EQ(reprint.out, "");
  EXPECT_TRUE(again.received() == original);

  std::vector<JobRecord> jobs = logged_jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].reprint_of, 1);
  EXPECT_EQ(jobs[1].serials, jobs[0].serials);  // the same numbers, printed again
  EXPECT_EQ(jobs[1].tickets, 3);
  EXPECT_TRUE(jobs[1].complete);

  LoopbackServer third;
  CliRun to_same = run_karvel({"reprint", "2", "--printer", loopback(third.port())});
  EXPECT_EQ(to_same.exit_status, 0);
  EXPECT_TRUE(third.received() == original);
  EXPECT_EQ(logged_jobs().back().reprint_of, 1);  // a reprint of a reprint names the first job
}

TEST(KarvelReprint, RefusesJobsItCannotSend) {
  StateFolder state;
  LoopbackServer printer;
  ASSERT_EQ(run_karvel(args_with({"send", "--printer", loopback(printer.port())}, counting_form)).exit_status, 0);
  printer.received();
  std::filesystem::remove(state.kept(1));
  const struct {
    const char* name;
    Args args;
    std::string err;
  } cases[] = {
      {"not in the log", {"reprint", "7"}, "karvel: there is no job 7 in the job log\n"},
      {"number zero", {"reprint", "0"},
       "karvel: job: '0' is not a job number: jobs are numbered from 1, as `karvel log` lists them (see karvel "
       "--help)\n"},
      {"bytes dropped", {"reprint", "1"}, "karvel: job 1 cannot be sent again: its bytes are no longer kept (only the latest jobs keep theirs)\n"},
  };
  for (const auto& c : cases) {
    CliRun run = run_karvel(c.args);
    EXPECT_EQ(run.exit_status, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

TEST(KarvelLog, DamagedLineIsSkippedWithANotice) {
  StateFolder state;
  ClosedPort closed;
  run_karvel(args_with({"send", "--printer", loopback(closed.port())}, counting_form));
  write_bytes(state.log(), read_bytes(state.log()) + "{\"job\":2,\"ti\n");
  run_karvel(args_with({"send", "--printer", loopback(closed.port())}, counting_form));

  CliRun listing = run_karvel({"log"});
  EXPECT_EQ(listing.exit_status, 0);
  // Job 1 holds lines 1 and 2: on its way, then its end.
  EXPECT_EQ(listing.err, "karvel: job log line 3 is damaged; skipped\n");
  EXPECT_EQ(std::count(listing.out.begin(), listing.out.end(), '\n'), 2);
  // The damaged line may stand for a job 2 that went out: its number is not given again.
  EXPECT_EQ(listing.out.substr(listing.out.rfind('\n', listing.out.size() - 2) + 1, 2), "3\t");
}

// A FIFO under the log's name neither holds `send` (with the lock taken)
// nor `log`: the job goes out, and both say why it is not logged.
TEST(KarvelLog, ALogThatIsAFifoHoldsNothingUp) {
  StateFolder state;
  std::filesystem::create_directories(std::filesystem::path(state.log()).parent_path());
  ASSERT_EQ(::mkfifo(state.log().c_str(), 0600), 0);
  LoopbackServer printer;
  CliRun send = run_karvel(args_with({"send", "--printer", loopback(printer.port())}, counting_form));
  EXPECT_EQ(send.exit_status, 0);
  EXPECT_NE(send.err.find("jobs.log is not a regular file"), std::string::npos) << send.err;
  EXPECT_FALSE(printer.received().empty());
  CliRun listing = run_karvel({"log"});
  EXPECT_EQ(listing.out, "");
  EXPECT_EQ(listing.err, "karvel: job log: " + state.log() + " is not a regular file; not read\n");
}

// A BMP file of `size` bytes whose bytes do not repeat in step with the
// pieces a job is sent in, and a form that prints it in slot 0 with a line
// of text after it.
std::string patterned_bmp(std::size_t size) {
  std::string image = "BM";
  image.resize(size);
  for (std::size_t i = 2; i < image.size(); ++i) image[i] = static_cast<char>((i * 7919) >> 3);
  return image;
}

Args graphic_then_text(const std::string& path) {
  return {"--blank", "--set", "font[0]=BMP", "--set", "font[1]=F2", "--set", "msg[1]=AFTER", "--graphic", "0=" + path};
}

// A graphic larger than a piece is sent and kept straight from the file's
// buffer, copy after copy; the printer and the log get the job `job` writes.
TEST(KarvelSend, ALargeGraphicIsSentAndKeptWhole) {
  StateFolder state;
  TempDir dir;
  const std::string image = patterned_bmp(3 << 20);
  write_bytes(dir.file("large.bmp"), image);
  const Args form = graphic_then_text(dir.file("large.bmp"));
  CliRun one = run_karvel(args_with({"job"}, form));
  ASSERT_EQ(one.exit_status, 0) << one.err;
  EXPECT_NE(one.out.find("<bmp><G" + std::to_string(image.size()) + ">" + image), std::string::npos);
  CliRun job = run_karvel(args_with(args_with({"job"}, form), {"--set", "copies=3"}));
  ASSERT_EQ(job.exit_status, 0) << job.err;
  EXPECT_TRUE(job.out == one.out + one.out + one.out);

  LoopbackServer printer;
  CliRun send = run_karvel(args_with(args_with({"send", "--printer", loopback(printer.port())}, form), {"--set", "copies=3"}));
  EXPECT_EQ(send.exit_status, 0) << send.err;
  EXPECT_TRUE(printer.received() == job.out);
  EXPECT_TRUE(read_bytes(state.kept(1)) == job.out);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(state.kept(1)).parent_path())) ++files;
  EXPECT_EQ(files, 1u);  // nothing else left in the kept folder
}

// A graphic too large for the log to keep goes to the printer from its
// file, whose bytes the form reads only as far as the header: the printer
// still gets the job `job` writes, byte for byte, and the log keeps none.
TEST(KarvelSend, AGraphicTooLargeToKeepGoesFromItsFile) {
  StateFolder state;
  TempDir dir;
  write_bytes(dir.file("huge.bmp"), patterned_bmp((std::size_t{64} << 20) + 1));
  const Args form = graphic_then_text(dir.file("huge.bmp"));
  CliRun job = run_karvel(args_with({"job"}, form));
  ASSERT_EQ(job.exit_status, 0) << job.err;

  LoopbackServer printer;
  CliRun send = run_karvel(args_with({"send", "--printer", loopback(printer.port())}, form));
  EXPECT_EQ(send.exit_status, 0) << send.err;
  EXPECT_TRUE(printer.received() == job.out);
  EXPECT_FALSE(std::filesystem::exists(state.kept(1)));
  CliRun listing = run_karvel({"log"});
  EXPECT_NE(listing.out.find(std::to_string(job.out.size()) + " bytes"), std::string::npos) << listing.out;
}

TEST(KarvelLog, AnUnwritableLogDoesNotFailTheJob) {
  StateFolder state;
  TempDir blocker;
  write_bytes(blocker.file("file"), "not a folder");
  ::setenv("XDG_STATE_HOME", blocker.file("file").c_str(), 1);
  LoopbackServer printer;
  CliRun send = run_karvel(args_with({"send", "--printer", loopback(printer.port())}, counting_form));
  EXPECT_EQ(send.exit_status, 0);
  EXPECT_NE(send.err.find("the job is not logged"), std::string::npos) << send.err;
  EXPECT_FALSE(printer.received().empty());
}

}  // namespace
}  // namespace karvel::test
