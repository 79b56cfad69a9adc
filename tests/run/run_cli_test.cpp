// `karvel run` as a process against loopback printers that record every
// ticket they receive: the run's promises, what status and report say, a
// stop, the operator's resolution, and the coordinator killed (SIGKILL) at
// random moments and resumed.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "cli_process.h"
#include "run/ledger.h"
#include "run/ranges.h"
#include "run_invariants.h"
#include "ticket_printer.h"

// Declared here for posix_spawn, so the child gets this process's environment, including any set
// by the test runner.
extern char** environ;

namespace karvel::test {
namespace {

using nlohmann::json;
using Behaviour = TicketPrinter::Behaviour;
using Args = std::vector<std::string>;

// Takes the first list by value and returns it with the second appended, so nested calls can build
// a command line out of pieces without changing any of them.
Args joined(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A numbered ticket: its serial alone in slot 0, text in another font after.
Args numbered_form(int copies) {
  // Slot 0 starts at 1 and steps by 1, so with copies=N the printers should receive serials 1 to
  // N, each exactly once; slot 1 is fixed text that makes each ticket longer than the serial
  // alone.
  return {"--blank", "--set", "row[0]=10", "--set", "column[0]=10", "--set", "msg[0]=1", "--set", "inc[0]=1",
          "--set", "font[1]=F3", "--set", "sd[1]=2", "--set", "row[1]=60", "--set", "msg[1]=STALLS ROW C",
          "--set", "copies=" + std::to_string(copies)};
}

// Starts `argv` with its output to /dev/null, to be stopped or killed
// while it runs; its process id, or -1 when it could not start.
pid_t spawn_quietly(std::vector<std::string> argv_strings) {
  // The pointers point into argv_strings, which is a by-value copy living until return, so they
  // stay valid through posix_spawn.
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Descriptors 1 and 2 are reopened in the child only; the test's own output is untouched.
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so argv[0] must be a path to the binary.
  const bool started = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  return started ? pid : -1;
}

class RunCli : public ::testing::Test {
 protected:
  // Each test has its own temporary directory, so runs and ledgers never leak between tests.
  std::string ledger() const { return dir_.file("runs.db"); }
  Args with_ledger(Args args) const { return joined(std::move(args), {"--ledger", ledger()}); }
  Args printers(const std::vector<TicketPrinter*>& ps) const {
    Args args;
    for (TicketPrinter* p : ps) args.insert(args.end(), {"--printer", p->address()});
    return args;
  }
  // Opens a fresh connection on each call, so it reads only what the coordinator committed, not
  // state held in any process.
  std::vector<run::BlockRow> rows(const std::string& name) {
    auto opened = run::Ledger::open(ledger());
    return *opened.value()->blocks(name);
  }
  json status(const std::string& name) {
    CliRun s = run_karvel(with_ledger({"run", "status", name, "--json"}));
    EXPECT_EQ(s.exit_status, 0) << s.err;
    // Parsing with exceptions off yields a discarded value on bad output, which callers check with
    // is_discarded.
    return json::parse(s.out, nullptr, false);
  }
  static std::vector<std::vector<std::uint64_t>> received(const std::vector<TicketPrinter*>& ps) {
    std::vector<std::vector<std::uint64_t>> all;
    for (TicketPrinter* p : ps) {
      // Each printer is stopped before its serials are read, so no ticket can arrive after the
      // list is taken.
      p->stop();
      all.push_back(p->serials());
    }
    return all;
  }

  TempDir dir_;
};

TEST_F(RunCli, ThreePrintersOneResettingMidBlockThenResolved) {
  TicketPrinter a, c;
  // About half of a 20-ticket block, in the second block it takes.
  TicketPrinter b({{}, {.behaviour = Behaviour::reset_after, .bytes = 2000}});
  std::vector<TicketPrinter*> all = {&a, &b, &c};
  CliRun started = run_karvel(with_ledger(joined(joined({"run", "start", "gala"}, numbered_form(300)),
                                                 joined(printers(all), {"--block", "20"}))));
  // Tickets in doubt remain: not every ticket is known printed.
  EXPECT_EQ(started.exit_status, 1) << started.err;
  const auto got = received(all);
  const auto ledger_rows = rows("gala");
  EXPECT_EQ(run_faults(ledger_rows, 300, got), std::vector<std::string>{});

  // The status says what the printers received.
  json s = status("gala");
  ASSERT_FALSE(s.is_discarded());
  // Every ticket is either printed or in doubt once the run has ended; none is left not sent or on
  // its way.
  EXPECT_EQ(s["counts"]["printed"].get<std::uint64_t>() + s["counts"]["in_doubt"].get<std::uint64_t>(), 300u);
  ASSERT_EQ(s["in_doubt"].size(), 1u);
  const run::TicketRange doubt{s["in_doubt"][0]["first"], s["in_doubt"][0]["last"]};
  // Only one block was cut, so the doubt covers at most one 20-ticket block.
  EXPECT_LE(doubt.size(), 20u);
  std::set<std::uint64_t> b_doubt_received;
  // The tickets in doubt that b did in fact receive: the ledger cannot know them, but the operator
  // would find them at the printer.
  for (std::uint64_t n : got[1]) {
    if (n >= doubt.first && n <= doubt.last) b_doubt_received.insert(n);
  }
  for (int p = 0; p < 3; ++p) {
    // A printer is credited only with tickets known printed; if b received 33 tickets of which 6
    // lie in the doubt range, its status count must be 27.
    const std::uint64_t expected = got[p].size() - (p == 1 ? b_doubt_received.size() : 0);
    EXPECT_EQ(s["printers"][p]["tickets"].get<std::uint64_t>(), expected) << p;
  }
  EXPECT_NE(s["printers"][1]["last_outcome"].get<std::string>(), "");

  // The report: every number, by the printer that received it.
  CliRun report = run_karvel(with_ledger({"run", "report", "gala", "--json"}));
  ASSERT_EQ(report.exit_status, 0) << report.err;
  json lines = json::parse(report.out);
  ASSERT_EQ(lines.size(), 300u);
  std::map<std::uint64_t, std::string> printed_by;
  for (int p = 0; p < 3; ++p) {
    // If a number were received twice, the last printer wins here; run_faults above already
    // rejects that case.
    for (std::uint64_t n : got[p]) printed_by[n] = all[p]->address();
  }
  for (const json& line : lines) {
    const std::uint64_t n = line["ticket"];
    if (line["state"] == "printed") EXPECT_EQ(line["printer"], printed_by[n]) << n;
    // A ticket in doubt is attributed to the printer whose block was cut, b.
    if (line["state"] == "in_doubt") EXPECT_EQ(line["printer"], b.address()) << n;
  }
  CliRun csv = run_karvel(with_ledger({"run", "report", "gala"}));
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "ticket,state,printer,block,time,reprint,note");
  // One header line plus one line per ticket: 1 + 300 = 301 newlines.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 301);

  // The operator finds at the printer what it printed: those are printed,
  // the rest go again with the same numbers.
  std::vector<run::TicketRange> found, missing;
  // Each ticket in doubt becomes a one-ticket range, found if b received it and missing otherwise;
  // these are then joined and written as the --printed and --not-printed arguments.
  for (std::uint64_t n = doubt.first; n <= doubt.last; ++n) (b_doubt_received.count(n) ? found : missing).push_back({n, n});
  CliRun resolved = run_karvel(with_ledger({"run", "resolve", "gala", "--printed", run::ranges_text(run::joined(found)),
                                            "--not-printed", run::ranges_text(run::joined(missing))}));
  EXPECT_EQ(resolved.exit_status, 0) << resolved.err;
  TicketPrinter d;
  // Only the new printer d is named, so the tickets resolved as not printed can only go to d.
  CliRun resumed = run_karvel(with_ledger(joined({"run", "resume", "gala"}, printers({&d}))));
  EXPECT_EQ(resumed.exit_status, 0) << resumed.err << resumed.out;
  std::vector<std::vector<std::uint64_t>> now = got;
  now.push_back(received({&d})[0]);
  // Every number once, whoever printed it; the ledger and the printers agree.
  std::multiset<std::uint64_t> every;
  for (const auto& p : now) every.insert(p.begin(), p.end());
  // Counted over all four printers with duplicates kept: 300 in all and 300 distinct means every
  // number was printed exactly once.
  EXPECT_EQ(every.size(), 300u);
  EXPECT_EQ(std::set<std::uint64_t>(every.begin(), every.end()).size(), 300u);
  EXPECT_EQ(status("gala")["counts"]["printed"], 300);
}

TEST_F(RunCli, AVoidTicketIsPrintedAgainAsAReprint) {
  TicketPrinter a;
  ASSERT_EQ(run_karvel(with_ledger(joined(joined({"run", "start", "v"}, numbered_form(30)), printers({&a})))).exit_status, 0);
  // Three tickets are voided: 7, 12 and 13, all already printed.
  CliRun resolved = run_karvel(with_ledger({"run", "resolve", "v", "--void", "7,12-13"}));
  EXPECT_EQ(resolved.exit_status, 0) << resolved.err;
  json s = status("v");
  EXPECT_EQ(s["counts"]["void"], 3);
  EXPECT_EQ(s["reprints"], 3);
  TicketPrinter b;
  EXPECT_EQ(run_karvel(with_ledger(joined({"run", "resume", "v"}, printers({&b})))).exit_status, 0);
  // The resumed run sends only the reprints, in ticket order, to the printer named on resume.
  EXPECT_EQ(received({&b})[0], (std::vector<std::uint64_t>{7, 12, 13}));
  json report = json::parse(run_karvel(with_ledger({"run", "report", "v", "--json"})).out);
  int sevens = 0;
  for (const json& line : report) {
    if (line["ticket"] != 7) continue;
    ++sevens;
    // Ticket 7 has two report lines: its voided original, not marked as a reprint, and its
    // reprint, printed and marked.
    EXPECT_TRUE((line["state"] == "void" && !line["reprint"]) || (line["state"] == "printed" && line["reprint"])) << line;
  }
  EXPECT_EQ(sevens, 2);
}

TEST_F(RunCli, ARunOfRecordsNumbersRecordsTimesCopies) {
  // Each record gives slot 0's start and a copy count: 1 twice, 3 once and 4 three times, giving
  // serials 1, 2, 3, 4, 5 and 6.
  write_bytes(dir_.file("data.csv"), "msg[0],copies\n1,2\n3,1\n4,3\n");
  TicketPrinter a, b;
  CliRun started = run_karvel(with_ledger(joined(
      {"run", "start", "records", "--blank", "--set", "row[0]=10", "--set", "inc[0]=1", "--data", dir_.file("data.csv"),
       "--block", "1"},
      printers({&a, &b}))));
  EXPECT_EQ(started.exit_status, 0) << started.err;
  auto got = received({&a, &b});
  std::multiset<std::uint64_t> every(got[0].begin(), got[0].end());
  every.insert(got[1].begin(), got[1].end());
  // Compared as a multiset, so a serial sent twice or never would show.
  EXPECT_EQ(every, (std::multiset<std::uint64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(status("records")["tickets"], 6);
}

TEST_F(RunCli, AStopLetsTheBlocksUnderWayFinishAndResumeGoesOn) {
  // A slow printer keeps the run going long enough for a stop to land partway through.
  TicketPrinter slow({}, std::chrono::milliseconds(30));
  const std::string coordinator_path = KARVEL_CLI_PATH;
  Args args = with_ledger(joined(joined({"run", "start", "s"}, numbered_form(400)), joined(printers({&slow}), {"--block", "5"})));
  // Spawned rather than run to completion, so the test holds the process id and can issue stop
  // while the run is going.
  const pid_t pid = spawn_quietly(joined({coordinator_path}, args));
  ASSERT_GT(pid, 0);
  // Once it printed something, stop it.
  for (int i = 0; i < 200 && slow.serials().size() < 10; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The stop comes from a separate process through the shared ledger file.
  EXPECT_EQ(run_karvel(with_ledger({"run", "stop", "s"})).exit_status, 0);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // A stopped run exits 1, since tickets remain unsent.
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 1);
  json s = status("s");
  EXPECT_EQ(s["state"], "stopped");
  // Blocks under way were let finish: none is left on its way or in doubt after the stop.
  EXPECT_EQ(s["counts"]["on_its_way"], 0);
  EXPECT_EQ(s["counts"]["in_doubt"], 0);
  EXPECT_GT(s["counts"]["not_sent"].get<int>(), 0);
  // No printers are named on resume; the run goes on with the printers kept in the ledger and
  // finishes on the same printer.
  EXPECT_EQ(run_karvel(with_ledger({"run", "resume", "s"})).exit_status, 0);
  const auto got = received({&slow});
  EXPECT_EQ(run_faults(rows("s"), 400, got), std::vector<std::string>{});
  EXPECT_EQ(got[0].size(), 400u);
}

// Killed at any moment, the coordinator resumed loses nothing and prints
// nothing twice.
TEST_F(RunCli, KilledAtTwentyRandomMomentsAndResumed) {
  constexpr std::uint64_t tickets = 1500;
  std::vector<std::unique_ptr<TicketPrinter>> owned;
  std::vector<TicketPrinter*> all;
  for (int i = 0; i < 3; ++i) {
    // Three printers slowed slightly, so 1500 tickets take long enough for kills to fall mid-run.
    owned.push_back(std::make_unique<TicketPrinter>(std::vector<TicketPrinter::Serving>{}, std::chrono::milliseconds(2)));
    all.push_back(owned.back().get());
  }
  const Args start = with_ledger(joined(joined({"run", "start", "k"}, numbered_form(static_cast<int>(tickets))),
                                        joined(printers(all), {"--block", "5"})));
  const Args resume = with_ledger({"run", "resume", "k"});
  // Seeded at random on every test run; the delays chosen are gathered in moments for the failure
  // trace.
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment(0, 150);
  int ran_to_end = 0;
  bool started = false;
  std::string moments;
  int kills = 0;
  // Twenty kills, or as many as fall before a fast machine has printed the run.
  for (int kill = 0; kill < 20 && ran_to_end == 0; ++kill) {
    // karvel-run itself, without karvel's hand-over: one process start less.
    const pid_t pid = spawn_quietly(joined({KARVEL_RUN_PATH}, started ? resume : start));
    ASSERT_GT(pid, 0);
    // Every fourth kill falls anywhere from the start (reading the form,
    // settling the ledger); the others once the coordinator has begun to
    // send, within the blocks.
    int connections = 0;
    // The connection total before launch, so the wait below can see when this launch opens a new
    // connection.
    for (TicketPrinter* p : all) connections += p->connections();
    int wstatus = 0;
    bool ended = false;
    // Waits up to 1000 × 5 ms for a new connection to any printer, or for the process to end on
    // its own.
    if (kill % 4 != 3) {
      for (int i = 0; i < 1000; ++i) {
        int now = 0;
        for (TicketPrinter* p : all) now += p->connections();
        // ended is assigned only when no new connection was seen, because of short-circuiting; if
        // it is set, the process has already been reaped.
        if (now > connections || (ended = ::waitpid(pid, &wstatus, WNOHANG) == pid)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    const int ms = moment(random);
    // A trailing '+' marks a delay counted from the first new connection rather than from launch.
    moments += std::to_string(ms) + (kill % 4 != 3 ? "+ " : " ");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(pid, SIGKILL);
    if (!ended) ::waitpid(pid, &wstatus, 0);
    // A normal exit means the run finished before the kill, which ends the loop.
    if (WIFEXITED(wstatus)) {
      ++ran_to_end;
    } else {
      ++kills;
    }
    // Killed before it wrote the run: start again.
    auto opened = run::Ledger::open(ledger());
    // A kill before the run was written leaves started false, so the next launch starts the run
    // afresh instead of resuming.
    started = opened && (*opened)->run("k").ok();
  }
  SCOPED_TRACE("killed after " + moments + "ms");
  // The kills fell while the run went on: some tickets were printed by then.
  ASSERT_TRUE(started);
  json before = status("k");
  EXPECT_GT(before["counts"]["printed"].get<std::uint64_t>(), 0u);
  EXPECT_GE(kills, 5);
  // If the run was never let finish, work must remain for the last resume to do.
  if (ran_to_end == 0) EXPECT_GT(before["counts"]["not_sent"].get<std::uint64_t>(), 0u);
  CliRun last = run_karvel(started ? resume : start);
  // 1 is allowed as well as 0, since kills can leave tickets in doubt.
  EXPECT_TRUE(last.exit_status == 0 || last.exit_status == 1) << last.err;
  const auto got = received(all);
  const auto ledger_rows = rows("k");
  EXPECT_EQ(run_faults(ledger_rows, tickets, got), std::vector<std::string>{});
  json s = status("k");
  EXPECT_EQ(s["counts"]["not_sent"], 0);
  EXPECT_EQ(s["counts"]["on_its_way"], 0);
  EXPECT_EQ(s["counts"]["printed"].get<std::uint64_t>() + s["counts"]["in_doubt"].get<std::uint64_t>(), tickets);
  // At most the blocks on their way at each kill are in doubt.
  EXPECT_LE(s["counts"]["in_doubt"].get<std::uint64_t>(), 20u * 3u * 5u);
}

TEST_F(RunCli, RefusedCommandLines) {
  TicketPrinter a;
  // Run "taken" exists and is fully printed, for the name-in-use and resolve cases below.
  ASSERT_EQ(run_karvel(with_ledger(joined(joined({"run", "start", "taken"}, numbered_form(5)), printers({&a})))).exit_status, 0);
  struct Case {
    const char* name;
    Args args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"no printers", with_ledger(joined({"run", "start", "x"}, numbered_form(5))),
       "karvel: run start: name the printers, --printer or --queue\n"},
      {"bad name", with_ledger(joined(joined({"run", "start", "../x"}, numbered_form(5)), printers({&a}))),
       "karvel: bad run name '../x': letters, digits, '-', '_' and '.', at most 64, not starting with '.'\n"},
      {"name in use", with_ledger(joined(joined({"run", "start", "taken"}, numbered_form(5)), printers({&a}))),
       "karvel: a run named 'taken' exists already\n"},
      {"unknown run", with_ledger({"run", "resume", "nope"}), "karvel: no run named 'nope'\n"},
      {"status of unknown run", with_ledger({"run", "status", "nope"}), "karvel: no run named 'nope'\n"},
      {"nothing to resolve", with_ledger({"run", "resolve", "taken"}),
       "karvel: run resolve: say what was found, --printed, --not-printed or --void RANGES\n"},
      {"printed is not in doubt", with_ledger({"run", "resolve", "taken", "--printed", "2-3"}),
       "karvel: tickets 2-3 are not all in doubt\n"},
      {"bad range", with_ledger({"run", "resolve", "taken", "--not-printed", "4-2"}),
       "karvel: bad ticket range '4-2': expected N or N-M, numbers from 1\n"},
      {"postgresql", {"run", "list", "--ledger", "postgresql://localhost/runs"},
       "karvel: a PostgreSQL ledger is not built into this tool; give a file or leave --ledger out\n"},
  };
  // Each refusal exits 2 with exactly its message on stderr and nothing on stdout.
  for (const Case& c : cases) {
    CliRun r = run_karvel(c.args);
    EXPECT_EQ(r.exit_status, 2) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }
  CliRun list = run_karvel(with_ledger({"run", "list"}));
  // The refused commands changed nothing: "taken" is still its five printed tickets.
  EXPECT_EQ(list.out, "taken\t5 tickets\t5 printed\t0 in doubt\tended\n");
}

TEST_F(RunCli, ResumeRefusesTicketsThatChanged) {
  // The printer closes its first connection at once; with at most one failure allowed, the run
  // ends with exit 1 and tickets still unsent.
  TicketPrinter a({{.behaviour = Behaviour::close_at_once}});
  CliRun saved = run_karvel(joined({"save", "-o", dir_.file("form.kvl")}, numbered_form(10)));
  ASSERT_EQ(saved.exit_status, 0) << saved.err;
  CliRun started = run_karvel(with_ledger(
      joined({"run", "start", "f", "--layout", dir_.file("form.kvl"), "--max-failures", "1"}, printers({&a}))));
  EXPECT_EQ(started.exit_status, 1) << started.err;
  // The saved form is overwritten with different text in slot 1, so its tickets no longer match
  // those the run was started with.
  ASSERT_EQ(run_karvel(joined(joined({"save", "-o", dir_.file("form.kvl")}, numbered_form(10)), {"--set", "msg[1]=BOX"}))
                .exit_status,
            0);
  CliRun resumed = run_karvel(with_ledger({"run", "resume", "f"}));
  EXPECT_EQ(resumed.exit_status, 2);
  EXPECT_EQ(resumed.err,
            "karvel: run f: its form or data no longer make the tickets it was started with (a file changed); nothing "
            "sent\n");
}

}  // namespace
}  // namespace karvel::test
