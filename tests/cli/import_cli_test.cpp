// `karvel import`: the settings file on standard output or in -o, the
// assignments and omissions on standard error, and the exit status for a
// whole import, a partial one and input that cannot be read.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli_process.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

// Builds a job from three settings, imports it into a settings file, then rebuilds the job from
// that file with the --set flags the import printed, and expects the same bytes; the same job
// piped in through "-" must then yield that file's contents on standard output.
TEST(KarvelImport, AJobComesBackAsTheFormThatPrintsIt) {
  TempDir dir;
  // One list of settings builds the job; copies and inc[11] come back as --set flags on standard
  // error, so the message can only return through the settings file.
  const Args form{"--set", "inc[11]=1", "--set", "copies=3", "--set", "msg[0]=IMPORTED"};
  Args job_args{"job"};
  job_args.insert(job_args.end(), form.begin(), form.end());
  const CliRun job = run_karvel(job_args);
  ASSERT_EQ(job.exit_status, 0);
  write_bytes(dir.file("job.prn"), job.out);

  const CliRun imported = run_karvel({"import", dir.file("job.prn"), "-o", dir.file("form.txt")});
  EXPECT_EQ(imported.exit_status, 0) << imported.err;
  // With -o the settings go to the file, so standard output stays empty.
  EXPECT_EQ(imported.out, "");
  EXPECT_EQ(imported.err, "karvel: slot 11: inferred a serial number from 12345678, increment 1\n"
                          "karvel: rebuild the job with: karvel job --layout '" + dir.file("form.txt") +
                              "' --set 'copies=3' --set 'inc[11]=1'\n");
  const CliRun rebuilt =
      run_karvel({"job", "--layout", dir.file("form.txt"), "--set", "copies=3", "--set", "inc[11]=1"});
  // Comparing whole job bytes is the round-trip check: any setting the import dropped or misread
  // would change the rebuilt output.
  EXPECT_EQ(rebuilt.out, job.out);

  // Standard input in, the settings file on standard output.
  const CliRun piped = run_karvel_with_input({"import", "-"}, job.out);
  EXPECT_EQ(piped.exit_status, 0);
  // Both runs import the same bytes, so what comes out on standard output must equal what -o
  // wrote.
  EXPECT_EQ(piped.out, read_bytes(dir.file("form.txt")));
}

// `--json` says where in the job each slot came from, what it inferred and
// what the rebuild needs, and lists what it left out with its offset.
TEST(KarvelImport, JsonMapsEachSlotToItsBytes) {
  const CliRun job = run_karvel({"job", "--set", "inc[11]=1", "--set", "copies=3"});
  ASSERT_EQ(job.exit_status, 0);
  const CliRun run = run_karvel_with_input({"import", "--json", "-"}, job.out);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const nlohmann::json mapping = nlohmann::json::parse(run.out);

  EXPECT_EQ(mapping["tickets"], 3);
  EXPECT_EQ(mapping["copies"], 3);
  // ticket_end is a byte offset just past the ticket's closing tag, so the three bytes before it
  // read "<p>".
  const std::size_t ticket_end = mapping["ticket_end"];
  EXPECT_EQ(job.out.substr(ticket_end - 3, 3), "<p>");
  // Slot spans must tile the ticket: the first starts at ticket_begin, each next one starts where
  // the last ended, none is empty, and none runs past ticket_end.
  std::size_t last_end = mapping["ticket_begin"];
  bool found_serial_slot = false;
  for (const nlohmann::json& slot : mapping["slots"]) {
    SCOPED_TRACE(slot.dump());
    const std::size_t begin = slot["begin"];
    const std::size_t end = slot["end"];
    EXPECT_EQ(begin, last_end);  // in the job's order, touching, within the ticket
    EXPECT_LT(begin, end);
    EXPECT_LE(end, ticket_end);
    last_end = end;
    const std::string message = slot["msg"];
    // The message is looked for in the slot's bytes only for slots with a message and no graphic
    // bytes.
    if (!message.empty() && slot["graphic_bytes"] == 0) {
      EXPECT_NE(job.out.substr(begin, end - begin).find(message), std::string::npos);
    }
    if (slot["slot"] == 11) {
      found_serial_slot = true;
      EXPECT_EQ(slot["inc"], "1");
    }
  }
  EXPECT_TRUE(found_serial_slot);
  // The serial inferred for slot 11 matches the inc[11]=1 the job was built with, and "set" holds
  // exactly the flags the rebuild needs.
  EXPECT_EQ(mapping["serials"], nlohmann::json::parse(R"([{"slot": 11, "first": "12345678", "increment": 1}])"));
  EXPECT_EQ(mapping["set"], nlohmann::json::parse(R"(["copies=3", "inc[11]=1"])"));
  EXPECT_TRUE(mapping["omissions"].empty());
  EXPECT_EQ(mapping["prints_the_same"], true);

  // Offset 23 is where <zz> starts: "<RC10,10>" is 9 bytes, "<F2>" 4, "<HW1,1>" 7 and "ABC" 3, and
  // 9+4+7+3=23.
  const CliRun skipped = run_karvel_with_input({"import", "--json", "-"}, "<RC10,10><F2><HW1,1>ABC<zz><p>");
  const nlohmann::json partial = nlohmann::json::parse(skipped.out);
  EXPECT_EQ(partial["omissions"],
            nlohmann::json::parse(R"([{"offset": 23, "reason": "unknown or malformed tag <zz>, skipped"}])"));
}

// One row per run: the expected exit status (0 for an import that prints alike, 1 for a partial
// one, 2 when nothing is written) and the first line expected on standard error.
struct ImportCase {
  const char* name;
  std::string job;
  Args options;
  int exit_status;
  std::string first_error_line;
};

TEST(KarvelImport, ExitStatus) {
  // Byte offsets in the messages count from the job's start: "<RC20,20>" is 9 bytes, so <HW2,2>
  // after "AB" is at 11, the second ticket after "<RC20,20>A<p>" is at 13, and the unclosed
  // "<RC20,20>A" ends at 10.
  const std::vector<ImportCase> cases = {
      {"prints alike", "<RC20,20><F3>HELLO<p>", {}, 0, "karvel: rebuild the job with: karvel job --layout SETTINGS.txt --set 'copies=1'"},
      {"partial", "<RC20,20>AB<HW2,2>CD<p>", {}, 1, "karvel: byte 11: <HW2,2> changes nothing this ticket prints: no slot sends it"},
      {"tickets left out", "<RC20,20>A<p><RC20,20>B<p>", {}, 1,
       "karvel: byte 13: ticket 2 not imported: ticket 2 is no copy of ticket 1 (slot 0 prints 'B' after 'A')"},
      {"never closed", "<RC20,20>A", {}, 1,
       "karvel: byte 10: no <p> ends this ticket, so the printer would not print it; the imported form's ticket ends "
       "with one"},
      {"no such ticket", "<RC20,20>A<p>", {"--ticket", "2"}, 2, "karvel: the job has no ticket 2 (it holds 1): nothing written"},
      {"bad resolution", "<p>", {"--dpi", "600"}, 2, "karvel: --dpi '600' is not a resolution of the printer: 200 or 300"},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    Args args{"import", "-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Extra options come after "import -", so the job is always read from standard input.
    const CliRun run = run_karvel_with_input(args, c.job);
    EXPECT_EQ(run.exit_status, c.exit_status);
    // Only the first line of standard error is compared; later lines may vary without failing the
    // case.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_error_line);
    // Status 2 means nothing was written, so standard output must be empty as well.
    if (c.exit_status == 2) {
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST(KarvelImport, ReadsRegularFilesOnly) {
  TempDir dir;
  // A FIFO exists but is not a regular file, so import must refuse it by type rather than fail to
  // open it.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const CliRun fifo = run_karvel({"import", dir.file("fifo")});
  EXPECT_EQ(fifo.exit_status, 2);
  EXPECT_NE(fifo.err.find("not a regular file"), std::string::npos) << fifo.err;
  const CliRun missing = run_karvel({"import", dir.file("none.prn")});
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace karvel::test

namespace karvel::test {
namespace {

// A hostile job: its omissions come as a bounded list and a line counting
// the rest, the JSON says what was not read, and the import is partial.
TEST(KarvelImport, AHostileJobGivesABoundedReport) {
  // 20000 <RL> tags before the first <p> make ticket 1 longer than the import reads, and 20000
  // trailing <p> tags add a flood of further tickets.
  std::string job = "<RC10,10>A";
  for (int i = 0; i < 20000; ++i) job += "<RL>";
  job += "<p><RC10,10>B<p>";
  for (int i = 0; i < 20000; ++i) job += "<p>";
  TempDir dir;
  write_bytes(dir.file("job.prn"), job);
  // Writing the settings to /dev/null leaves only standard error to check.
  const CliRun run = run_karvel({"import", dir.file("job.prn"), "-o", "/dev/null"});
  EXPECT_EQ(run.exit_status, 1);
  std::size_t lines = 0;
  for (char c : run.err) lines += c == '\n' ? 1 : 0;
  // 1000 listed omissions plus the summary lines must stay within 1010 lines.
  EXPECT_LE(lines, 1010u) << run.err.substr(0, 400);
  EXPECT_NE(run.err.find(" more parts not imported from here on, not listed: the list stops at 1000\n"),
            std::string::npos);
  EXPECT_NE(run.err.find("karvel: ticket 1 is longer than the import reads: the imported form prints only its start, "
                         "not compared dot for dot\n"),
            std::string::npos);

  const CliRun json = run_karvel({"import", "--json", dir.file("job.prn")});
  EXPECT_EQ(json.exit_status, 1);
  const nlohmann::json mapping = nlohmann::json::parse(json.out);
  EXPECT_EQ(mapping["ticket_read_whole"], false);
  EXPECT_EQ(mapping["job_read_whole"], false);
  EXPECT_EQ(mapping["tickets"], 10001);
  EXPECT_EQ(mapping["omissions"].size(), 1001u);
  // Omissions past the listed ones are only counted, in omissions_not_listed.
  EXPECT_GT(mapping["omissions_not_listed"].get<std::size_t>(), 0u);
}

}  // namespace
}  // namespace karvel::test
