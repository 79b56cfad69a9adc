// `karvel check`: the line the tool prints and its exit status for findings
// of each source (a slot's own values, whose every kind is tested in
// process in tests/check/slot_checks_test.cpp; the renderer; the geometry),
// on a form set up by the options alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

// One run of the tool: the options after "check", one whole line its output must contain, and the
// exit status, which the cases below expect to be 1 when any finding is an error and 0 when all
// are warnings.
struct CheckCase {
  const char* name;
  Args args;         // after "check"
  std::string line;  // a whole line of the output
  int exit_status;
};

// Options for a blank form with slot 0 set to the given kind and message, for findings about the
// slot's own data.
Args barcode(const std::string& kind, const std::string& msg) {
  return {"--blank", "--set", "font[0]=" + kind, "--set", "msg[0]=" + msg};
}

TEST(KarvelCheck, ReportsEachKindOfFinding) {
  // The temporary directory holds the broken bitmap for the --graphic case.
  TempDir dir;
  const std::string broken_bmp = dir.file("broken.bmp");
  // Starts with the BMP signature but holds no bitmap, so decoding fails with "not a BMP file".
  write_bytes(broken_bmp, "BMnot a picture");

  // Options are taken in order: in resident_font_cut the message is set under F13 and font[0]=F2
  // follows, and that F2 is the font the warning names.
  const std::vector<CheckCase> cases = {
      {"ean13_check_digit", barcode("EAN13", "4006381333937"),
       "slot 0: error: EAN-13 check digit should be 1, message ends in 7", 1},
      {"zint_refuses", barcode("code39", std::string(100, 'A')),
       "slot 0: error: data too long for the symbol: Error 323: Input too long (85 character maximum)", 1},
      {"qr_too_long", barcode("QR4", std::string(8000, 'a')),
       "slot 0: error: data too long for the symbol: Error 561: Input too long for selected error correction level",
       1},
      {"beyond_ticket", {"--set", "column[0]=1000"},
       "slot 0: warning: extends 8 dots beyond the ticket's right edge and is cut off", 0},
      {"symbol_beyond_ticket", {"--set", "rot[11]=+90"},
       "slot 11: warning: extends beyond the ticket's edge and is cut off", 0},
      {"overlap", {"--blank", "--set", "msg[0]=HELLO", "--set", "msg[1]=WORLD"}, "slot 1: warning: overlaps slot 0",
       0},
      {"utf8_on_ansi", {"--blank", "--set", "font[0]=F13", "--set", "msg[0]=\xC3\xA9x", "--set", "encoding=ANSI"},
       "slot 0: warning: '\xC3\xA9' is sent as UTF-8 and prints as 2 characters on an ANSI printer", 0},
      {"resident_font_cut",
       {"--blank", "--set", "font[0]=F13", "--set", "msg[0]=A\xC3\xA9", "--set", "font[0]=F2", "--set",
        "encoding=UTF8"},
       "slot 0: warning: F2 cannot print '\xC3\xA9': the next edit of the message cuts it from the end", 0},
      {"graphic_undecodable", {"--blank", "--set", "font[0]=BMP", "--graphic", "0=" + broken_bmp},
       "slot 0: error: the graphic cannot be decoded: not a BMP file", 1},
      {"renderer_finding", {"--blank", "--set", "msg[0]=A<ZZ>B"},
       "slot 0: warning: unknown or malformed tag <ZZ>, skipped", 0},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's options follow the subcommand.
    Args args = {"check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = run_karvel(args);
    EXPECT_EQ(run.exit_status, c.exit_status);
    // The appended newline makes the expected text end a line; other findings may print on other
    // lines.
    EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << run.out;
    // Findings, errors among them, go to standard output only.
    EXPECT_EQ(run.err, "");
  }
}

// The start-up form has no finding: exit 0 and nothing printed.
TEST(KarvelCheck, StartUpTicketHasNoFinding) {
  const CliRun run = run_karvel({"check"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
}

// The JSON output is an array, one object per finding in slot order, each with slot, severity,
// message and code; slot 2's message shows the quote and backslash of its tag escaped.
TEST(KarvelCheck, JsonNamesEachFindingWithItsCode) {
  const CliRun run = run_karvel({"check", "--json", "--blank", "--set", "font[0]=EAN13", "--set",
                                 "msg[0]=4006381333937", "--set", "font[1]=BMP", "--set", "msg[2]=<Z\"\\Z>"});
  // 1 because slot 0's check-digit finding is an error.
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out,
            "[\n"
            "  {\"slot\": 0, \"severity\": \"error\", \"message\": \"EAN-13 check digit should be 1, message ends "
            "in 7\", \"code\": \"ean13_check_digit\"},\n"
            "  {\"slot\": 1, \"severity\": \"warning\", \"message\": \"no graphic loaded: the slot prints no "
            "picture\", \"code\": \"graphic_missing\"},\n"
            "  {\"slot\": 2, \"severity\": \"warning\", \"message\": \"unknown or malformed tag <Z\\\"\\\\Z>, "
            "skipped\", \"code\": \"printer_command\"}\n"
            "]\n");
  // With no findings the array is empty but still printed.
  EXPECT_EQ(run_karvel({"check", "--json", "--blank"}).out, "[]\n");
}

// A ticket larger than a printer prints is refused before it is drawn (its
// page alone would take hundreds of megabytes), by the checks and by the
// grading alike, and the check fails.
TEST(KarvelCheck, ATicketNoPrinterPrintsIsRefusedUndrawn) {
  // 99 by 99 inches at 300 dpi, beyond the 10 inches each way that the message gives as a
  // printer's limit.
  const Args huge = {"--set", "tlength=99", "--set", "twidth=99", "--set", "dpi=300"};
  const std::string why = "a ticket of 99 x 99 inches is beyond what a ticket printer prints (at most 10 inches "
                          "each way): nothing drawn";
  struct Case {
    const char* name;
    Args args;  // before the settings
    std::string out;
  };
  // A ticket-wide finding has no slot: text output prefixes it "ticket:" and JSON writes slot
  // null; --grade reports grade F with score 0.0, and the run exits 1 even when --min-grade F
  // would accept that grade.
  const std::vector<Case> cases = {
      {"check", {"check"}, "ticket: error: " + why + "\n"},
      {"check_json", {"check", "--json"},
       "[\n  {\"slot\": null, \"severity\": \"error\", \"message\": \"" + why +
           "\", \"code\": \"ticket_too_large\"}\n]\n"},
      {"grade", {"check", "--grade"}, "ticket: grade F (0.0): not printed: " + why + "\n"},
      {"grade_passing_f", {"check", "--grade", "--min-grade", "F"}, "ticket: grade F (0.0): not printed: " + why + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Args args = c.args;
    // The oversize settings go after the mode options.
    args.insert(args.end(), huge.begin(), huge.end());
    const CliRun run = run_karvel(args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "");
  }
  // A slot's own faults are still said beside it.
  const CliRun slots = run_karvel({"check", "--blank", "--set", "font[0]=EAN13", "--set", "msg[0]=4006381333937",
                                   "--set", "tlength=99"});
  // Only tlength is raised here, so the width in the message is the form's own 3.25 inches, and
  // the slot's finding still prints beside it.
  EXPECT_NE(slots.out.find("slot 0: error: EAN-13 check digit"), std::string::npos) << slots.out;
  EXPECT_NE(slots.out.find("ticket: error: a ticket of 99 x 3.25 inches"), std::string::npos) << slots.out;
}

// An out-of-range slot index is bad input: exit 2, an explanation on standard error and nothing on
// standard output; slots run 0 to 18.
TEST(KarvelCheck, BadInputExitsTwo) {
  const CliRun run = run_karvel({"check", "--set", "row[20]=5"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "karvel: slot index out of range in 'row[20]': slots are 0 to 18\n");
}

}  // namespace
}  // namespace karvel::test
