// `karvel job --data` and `karvel send --data` run as processes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "loopback_server.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

Args joined(Args first, const Args& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// The form as given: a counter in slot 2 (500 up by 5) that no record
// sets, and slot 1 in F13, whose guard keeps non-ASCII characters.
const Args base = {"--blank", "--set", "row[0]=10", "--set", "font[1]=F13", "--set", "msg[2]=500",
                   "--set", "inc[2]=5", "--set", "msg[4]=1000~"};

// Quoting, embedded line breaks (LF and CRLF), UTF-8 with a byte order mark,
// per-record copies and a counter in slot 3 that every record sets.
const std::string data =
    "\xEF\xBB\xBFmsg[0],msg[1],copies,msg[3],inc[3]\r\n"
    "\"Smith, \"\"Jo\"\"\",\"Line one\nLine two\",3,7,2\r\n"
    "Zo\xC3\xAB,\xE2\x82\xAC at the start,1,40,1\r\n"
    "\r\n"
    "a,\"b\r\nc\",2,0,-1\r\n";

// Each record typed in with --set. The counter of slot 2 is typed as the
// field reads after the records before, one step past the last number
// printed: 500 up by 5 over three copies prints 500 to 510 and leaves 515;
// one copy prints 515 and leaves 520; two copies print 520 and 525.
const std::vector<Args> by_hand = {
    {"--set", "msg[0]=Smith, \"Jo\"", "--set", "msg[1]=Line one\nLine two", "--set", "copies=3", "--set",
     "msg[3]=7", "--set", "inc[3]=2"},
    {"--set", "msg[2]=515", "--set", "msg[0]=Zo\xC3\xAB", "--set", "msg[1]=\xE2\x82\xAC at the start", "--set",
     "copies=1", "--set", "msg[3]=40", "--set", "inc[3]=1"},
    {"--set", "msg[2]=520", "--set", "msg[0]=a", "--set", "msg[1]=b\r\nc", "--set", "copies=2", "--set",
     "msg[3]=0", "--set", "inc[3]=-1"},
};

std::string job_by_hand(const std::vector<Args>& records) {
  std::string job;
  for (const Args& record : records) {
    CliRun run = run_karvel(joined(joined({"job"}, base), record));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    job += run.out;
  }
  return job;
}

TEST(KarvelMerge, JobEqualsEachRecordRunByHand) {
  TempDir dir;
  write_bytes(dir.file("data.csv"), data);
  CliRun run = run_karvel(joined(joined({"job"}, base), {"--data", dir.file("data.csv")}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string expected = job_by_hand(by_hand);
  EXPECT_EQ(run.out, expected);
  // Six copies: three, one and two.
  std::size_t copies = 0;
  for (std::size_t at = 0; (at = expected.find("<p>", at)) != std::string::npos; at += 3) ++copies;
  EXPECT_EQ(copies, 6u);
}

// Record 1 is skipped, so slot 2 has not moved: it reads 500 for record 2,
// whose single copy leaves 505 for record 3.
TEST(KarvelMerge, SkippedRecordsAreNotPrintedAndAdvanceNothing) {
  TempDir dir;
  write_bytes(dir.file("data.csv"), data);
  CliRun run = run_karvel(joined(joined({"job"}, base), {"--data", dir.file("data.csv"), "--records", "2-3"}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  Args second = by_hand[1];
  Args third = by_hand[2];
  second[1] = "msg[2]=500";
  third[1] = "msg[2]=505";
  EXPECT_EQ(run.out, job_by_hand({second, third}));
}

struct MergeFault {
  const char* name;
  std::string data;
  Args extra;
  std::string err;  // after "karvel: data file 'FILE' " unless it starts with "!"
};
void PrintTo(const MergeFault& c, std::ostream* os) { *os << c.name; }

class KarvelMergeFault : public testing::TestWithParam<MergeFault> {};

// The whole file is checked first: a fault anywhere writes nothing.
TEST_P(KarvelMergeFault, ExitsTwoNamingTheLineAndWritesNothing) {
  TempDir dir;
  std::string path = dir.file("data.csv");
  write_bytes(path, GetParam().data);
  CliRun run = run_karvel(joined({"job", "--blank", "--data", path}, GetParam().extra));
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  std::string err = GetParam().err;
  std::string expected = err.front() == '!' ? "karvel: " + err.substr(1) : "karvel: data file '" + path + "' " + err;
  if (std::size_t at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, path);
  EXPECT_EQ(run.err, expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KarvelMergeFault,
    testing::Values(
        MergeFault{"unknown_column", "msg[0],colour\nA,red\n", {}, "line 1, column 2 (colour): unknown field 'colour'"},
        MergeFault{"bad_row_late_in_the_file", "msg[0],row[0]\nA,1\nB,2\n\"C\nC\",x\n", {},
                   "line 4, column 2 (row[0]): not a slider position 'x': expected a whole number"},
        MergeFault{"field_count", "msg[0],copies\nA,1\nB\n", {}, "line 3: the record has 1 fields, the header 2"},
        MergeFault{"open_quote", "msg[0]\nA\n\"B\n", {}, "line 3: a quoted field is never closed"},
        MergeFault{"not_utf8", "msg[0]\ncaf\xE9\n", {}, "line 2, column 1: not valid UTF-8"},
        MergeFault{"range_past_the_end", "msg[0]\nA\nB\n", {"--records", "2-3"},
                   "!--records '2-3' reaches past the last record of '%', which has 2"},
        MergeFault{"copies_past_the_cap", "msg[0],copies\nA,1\nB,200000\n", {},
                   "line 3, column 2 (copies): record 2: copies '200000' is more than the 100000 a job can hold: "
                   "nothing written"},
        MergeFault{"copies_that_make_no_ticket", "msg[0],copies\nA,1\nB,-1\n", {},
                   "line 3, column 2 (copies): record 2: copies '-1' makes no ticket: give a number of copies from 1 "
                   "to 100000: nothing written"},
        MergeFault{"copies_empty", "msg[0],copies\nA,\n", {},
                   "line 2, column 2 (copies): record 1: copies '' makes no ticket: give a number of copies from 1 "
                   "to 100000: nothing written"},
        MergeFault{"copies_in_hex", "msg[0],copies\nA,0x10\n", {},
                   "line 2, column 2 (copies): record 1: copies '0x10' makes no ticket: give a number of copies "
                   "from 1 to 100000: nothing written"},
        MergeFault{"form_copies_that_make_no_ticket", "msg[0]\nA\n", {"--set", "copies=abc"},
                   "has no copies column, and the form's copies 'abc' makes no ticket: give a number of copies "
                   "from 1 to 100000: nothing written"},
        MergeFault{"header_only", "msg[0]\n", {}, "line 1: no records: the data holds a header line and nothing after it"},
        MergeFault{"malformed_range", "msg[0]\nA\n", {"--records", "0"},
                   "!malformed --records '0': expected FIRST-LAST, FIRST- or N, records counted from 1"}));

// A pipe can be read once: the data is held from that reading.
TEST(KarvelMerge, DataFromAPipe) {
  const std::string data = "msg[0]\nA\nB\n";
  TempDir dir;
  write_bytes(dir.file("data.csv"), data);
  const CliRun from_file = run_karvel({"job", "--blank", "--data", dir.file("data.csv")});
  ASSERT_EQ(from_file.exit_status, 0) << from_file.err;
  const CliRun piped = run_karvel_with_input({"job", "--blank", "--data", "/dev/stdin"}, data);
  EXPECT_EQ(piped.exit_status, 0) << piped.err;
  EXPECT_EQ(piped.out, from_file.out);
}

TEST(KarvelMerge, RecordsNeedsData) {
  CliRun run = run_karvel({"job", "--records", "1-2"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "karvel: --records requires --data (see karvel --help)\n");
}

TEST(KarvelMerge, MissingDataFile) {
  CliRun run = run_karvel({"job", "--data", "/nonexistent/data.csv"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "karvel: cannot read data file '/nonexistent/data.csv': No such file or directory\n");
}

TEST(KarvelMerge, SendDeliversTheBatchOverOneConnection) {
  TempDir dir;
  write_bytes(dir.file("data.csv"), data);
  LoopbackServer printer;
  CliRun send = run_karvel(joined(joined({"send"}, base), {"--data", dir.file("data.csv"), "--printer",
                                                            "127.0.0.1:" + std::to_string(printer.port())}));
  EXPECT_EQ(send.exit_status, 0) << send.err;
  EXPECT_EQ(send.out, "");
  EXPECT_EQ(printer.received(), job_by_hand(by_hand));
}

TEST(KarvelMerge, SendFailureSaysWhichRecord) {
  TempDir dir;
  write_bytes(dir.file("data.csv"), data);
  ClosedPort closed;
  std::string address = "127.0.0.1:" + std::to_string(closed.port());
  CliRun send = run_karvel(joined(joined({"send"}, base), {"--data", dir.file("data.csv"), "--printer", address}));
  EXPECT_EQ(send.exit_status, 1);
  EXPECT_EQ(send.out, "");
  EXPECT_EQ(send.err, "karvel: connection refused by " + address +
                          "; stopped in record 1 (line 2): no record was sent whole\n");
}

}  // namespace
}  // namespace karvel::test
