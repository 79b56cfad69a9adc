// `karvel check --grade`: a line per symbol (a record's lines with
// --data), the JSON of every parameter, the exit status against
// --min-grade and the options' faults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

// Slot 0 of a blank form holds a Code 128 symbol at column 1030 with width 2. The --data test
// fills its msg for each record, and the longer message pushes the bars into the right quiet zone,
// leaving 4 of the 10 modules it needs.
Args code128_near_the_right_edge() {
  return {"--blank", "--set", "font[0]=code128", "--set", "width[0]=2", "--set", "height[0]=60",
          "--set", "row[0]=100", "--set", "column[0]=1030"};
}

// Each case runs check --grade with its own options and expects exact standard output, its exit
// status and an empty standard error. The start-up ticket's D exits 1 when no --min-grade is
// given, but 0 with --min-grade D or d, so the letter is accepted in either case. A blank form
// with no symbols prints nothing and exits 0.
TEST(KarvelCheckGrade, ALinePerSymbolAndTheExitStatusAgainstTheLeastGrade) {
  struct Case {
    const char* name;
    Args args;  // after "check --grade"
    std::string out;
    int exit_status;
  };
  // The start-up ticket's Code 39 (slot 11) is drawn with wide elements of
  // twice the narrow at a 0.375 mm module, under the 2.2 the symbology asks
  // for below 0.508 mm.
  const std::vector<Case> cases = {
      {"start_up_ticket", {}, "slot 11: grade D (1.0): wide/narrow ratio 2.00\n", 1},
      {"start_up_ticket_passing_d", {"--min-grade", "D"}, "slot 11: grade D (1.0): wide/narrow ratio 2.00\n", 0},
      {"growth_widens_the_bars", {"--growth", "0.5", "--min-grade", "d"},
       "slot 11: grade D (1.0): wide/narrow ratio 2.10\n", 0},
      {"ean13_at_x2",
       {"--blank", "--set", "font[0]=EAN13", "--set", "msg[0]=4006381333931", "--set", "width[0]=2", "--set",
        "height[0]=99", "--set", "row[0]=100", "--set", "column[0]=100"},
       "slot 0: grade F (0.0): X-dimension 0.250 mm (GS1: 0.264 to 0.660 mm)\n", 1},
      {"ean13_at_x3",
       {"--blank", "--set", "font[0]=EAN13", "--set", "msg[0]=4006381333931", "--set", "width[0]=3", "--set",
        "height[0]=99", "--set", "row[0]=100", "--set", "column[0]=100"},
       "slot 0: grade A (4.0): EAN-13\n", 0},
      {"no_symbols", {"--blank"}, "", 0},
  };
  // In growth_widens_the_bars, --growth 0.5 raises the measured ratio from 2.00 to 2.10, and the
  // grade is still D.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Args args = {"check", "--grade"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = run_karvel(args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.err, "");
  }
}

// A symbol the form asks for that never reaches the dots is no passing
// symbol: it grades F with the reason, and fails the check whatever grade
// --min-grade lets pass.
TEST(KarvelCheckGrade, ASymbolNotPrintedGradesFAndFails) {
  // Builds a blank form with one symbol in slot 0 at row 50, column 50. The extra options come
  // after these, so the row, column and rotation in ean13_wholly_off_the_ticket replace the
  // defaults.
  auto slot0 = [](const std::string& font, const std::string& msg, Args more = {}) {
    Args args = {"--blank", "--set", "font[0]=" + font, "--set", "msg[0]=" + msg, "--set", "row[0]=50",
                 "--set", "column[0]=50"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  struct Case {
    const char* name;
    Args args;  // after "check --grade"
    std::string out;
  };
  const std::vector<Case> cases = {
      {"qr_too_long_for_its_version", slot0("QR4", std::string(8000, 'A')),
       "slot 0: grade F (0.0): not printed: Error 561: Input too long for selected error correction level\n"},
      {"code128_of_8191_characters", slot0("code128", std::string(8191, 'A')),
       "slot 0: grade F (0.0): not printed: Error 340: Input too long (160 character maximum)\n"},
      {"ean13_wholly_off_the_ticket",
       slot0("EAN13", "4006381333931", {"--set", "row[0]=0", "--set", "column[0]=0", "--set", "rot[0]=180"}),
       "slot 0: grade F (0.0): not printed: lies wholly beyond the ticket's edge\n"},
      {"data_the_symbology_refuses", slot0("EAN13", "ABC"),
       "slot 0: grade F (0.0): not printed: EAN-13 needs 12 or 13 digits\n"},
      {"no_data_at_all", slot0("EAN13", ""), "slot 0: grade F (0.0): not printed: "},
  };
  for (const Case& c : cases) {
    // F is the lowest grade, so failing at F too shows that the exit comes from the symbol not
    // being printed, not from its grade.
    for (const char* least : {"C", "F"}) {
      SCOPED_TRACE(std::string(c.name) + " --min-grade " + least);
      Args args = {"check", "--grade", "--min-grade", least};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const CliRun run = run_karvel(args);
      // Only the start of the output is compared. no_data_at_all fixes just the 'not printed: '
      // prefix and leaves the reason's wording open.
      EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.err, "");
    }
  }
  // The JSON names the parameter and keeps the reason.
  Args args = {"check", "--grade", "--json"};
  // The same refused EAN-13 data as in data_the_symbology_refuses, now written as JSON.
  for (const std::string& a : slot0("EAN13", "ABC")) args.push_back(a);
  const CliRun json = run_karvel(args);
  EXPECT_NE(json.out.find("\"symbology\": \"EAN-13\", \"grade\": 0.0, \"letter\": \"F\", \"limiting\": \"printed\", "
                          "\"summary\": \"not printed: EAN-13 needs 12 or 13 digits\""),
            std::string::npos)
      << json.out;
}

// The CSV's header row msg[0] names the field that each following row sets, one record per row,
// with records counted from 1. Record 2 grades D, so the run exits 1.
TEST(KarvelCheckGrade, WithDataEachRecordIsGraded) {
  // The second record's longer data runs the bars into the quiet zone the
  // ticket's edge leaves.
  TempDir dir;
  write_bytes(dir.file("data.csv"), "msg[0]\nA1\nA12345\n");
  Args args = {"check", "--grade"};
  for (const std::string& a : code128_near_the_right_edge()) args.push_back(a);
  args.insert(args.end(), {"--data", dir.file("data.csv")});
  const CliRun run = run_karvel(args);
  EXPECT_EQ(run.out,
            "record 1: slot 0: grade A (4.0): Code 128\n"
            "record 2: slot 0: grade D (1.0): quiet zone right 4 of 10 modules to the ticket's edge\n");
  EXPECT_EQ(run.exit_status, 1);
  // --records 1 grades only the first record, whose A passes, so the run exits 0 and no record 2
  // appears. A passing symbol has a null limiting parameter.
  args.insert(args.end(), {"--records", "1", "--json"});
  const CliRun first = run_karvel(args);
  EXPECT_EQ(first.exit_status, 0);
  EXPECT_NE(first.out.find("{\"record\": 1, \"slot\": 0, \"symbology\": \"Code 128\", \"grade\": 4.0, \"letter\": "
                           "\"A\", \"limiting\": null"),
            std::string::npos)
      << first.out;
  EXPECT_EQ(first.out.find("\"record\": 2"), std::string::npos) << first.out;
}

TEST(KarvelCheckGrade, JsonHoldsEveryParameter) {
  const CliRun run = run_karvel({"check", "--grade", "--json"});
  EXPECT_EQ(run.exit_status, 1);
  // rfind at position 0 matches only at the very start, so the output must begin with this text,
  // up to the first parameter, decode.
  EXPECT_EQ(run.out.rfind("[\n  {\"slot\": 11, \"symbology\": \"Code 39\", \"grade\": 1.0, \"letter\": \"D\", "
                          "\"limiting\": \"wide/narrow ratio\", \"summary\": \"wide/narrow ratio 2.00\", "
                          "\"module_dots\": 3, \"module_mm\": 0.3754, \"growth\": 0, \"decoded\": \"12345678\", "
                          "\"parameters\": [{\"name\": \"decode\", \"grade\": 4.0, \"letter\": \"A\", \"measure\": 1, "
                          "\"value\": \"reads\"}, ",
                          0),
            0u)
      << run.out;
  // Each of these must appear as a parameter name; their order is not checked.
  for (const char* name : {"extent", "edge determination", "symbol contrast", "minimum reflectance",
                           "minimum edge contrast", "modulation", "defects", "decodability", "wide/narrow ratio",
                           "quiet zone left", "quiet zone right"}) {
    EXPECT_NE(run.out.find("{\"name\": \"" + std::string(name) + "\""), std::string::npos) << name;
  }
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "\n]\n");
}

// Without --grade, check --json on the same start-up ticket prints an empty array and exits 0,
// where the graded run exits 1.
TEST(KarvelCheckGrade, WithoutGradeTheOutputIsAsBefore) {
  const CliRun run = run_karvel({"check", "--json"});
  EXPECT_EQ(run.out, "[]\n");
  EXPECT_EQ(run.exit_status, 0);
}

// Each faulty command line exits 2, prints nothing and writes exactly one message. -9 lies one
// below the --growth range, and the valid data file shows that --data is refused only for lack of
// --grade.
TEST(KarvelCheckGrade, FaultyOptionsAreRefused) {
  TempDir dir;
  write_bytes(dir.file("data.csv"), "msg[0]\nA1\n");
  struct Case {
    const char* name;
    Args args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"no_such_grade", {"check", "--grade", "--min-grade", "E"},
       "karvel: --min-grade 'E' is not a grade: give A, B, C, D or F\n"},
      {"growth_beyond_a_head", {"check", "--grade", "--growth", "-9"}, "karvel: --growth takes dots from -8 to 8\n"},
      {"data_without_grade", {"check", "--data", dir.file("data.csv")},
       "karvel: 'check --data' grades each record: give --grade too\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = run_karvel(c.args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace karvel::test
