/*
 * Drives the karvel command line as a child process and checks standard output, standard error and
 * the exit status byte for byte. Forms are built from --blank, --set, --layout and --graphic, and
 * with() puts a command in front of such options; hello_args and its expected code, hello_copy,
 * serve as the reference form. A refused command line or file exits 2 with one line on standard
 * error, and a send the printer does not take exits 1. Loopback and misbehaving printer servers
 * receive the sends, and copies of the tool placed alone show how it hands commands to its sibling
 * tools.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "loopback_server.h"
#include "misbehaving_printer.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

// Concatenates text times times; a count of zero or less gives an empty string.
std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The code for hello_args: slot 0's entry, in F2 although hello_args sets no font, then 17 blank
// entries of 12 bytes each, so 23 + 17 × 12 = 227 bytes in all.
const std::string hello_copy = "<RC10,20><F2><SD1>HELLO" + repeat("<RC0,0><SD1>", 17);
const Args hello_args = {"--blank", "--set", "row[0]=10", "--set", "column[0]=20", "--set", "msg[0]=HELLO"};

Args with(std::string command, Args extra) {
  Args args = {std::move(command)};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Puts command first, then first, then more, so options in more come later on the command line.
Args with(std::string command, const Args& first, const Args& more) {
  Args args = with(std::move(command), first);
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

struct OutputCase {
  const char* name;
  Args args;
  std::string out;
};
// Lets gtest name a failing case by its name rather than printing its bytes.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class KarvelOutput : public testing::TestWithParam<OutputCase> {};

// A run exits 0, writes exactly the expected bytes and leaves standard error empty. On a nonzero
// exit, standard error is printed.
TEST_P(KarvelOutput, WritesExactlyTheseBytes) {
  CliRun run = run_karvel(GetParam().args);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, "");
}

// The expected bytes show job adding <p> after each copy, while code only concatenates copies. A
// magnification command appears only where a slot's size differs from the slot before: slot 1's
// <HW2,2> is followed by <HW1,1> in slot 2 and by nothing after that.
INSTANTIATE_TEST_SUITE_P(
    Commands, KarvelOutput,
    testing::Values(
        OutputCase{"code_of_one_slot", with("code", hello_args), hello_copy},
        OutputCase{"job_closes_the_copy", with("job", hello_args), hello_copy + "<p>"},
        OutputCase{"two_copies", with("job", hello_args, {"--set", "copies=2"}),
                   hello_copy + "<p>" + hello_copy + "<p>"},
        OutputCase{"code_of_two_copies", with("code", hello_args, {"--set", "copies=2"}), hello_copy + hello_copy},
        OutputCase{"magnified_second_slot",
                   with("code", hello_args,
                        {"--set", "row[1]=50", "--set", "column[1]=20", "--set", "height[1]=2", "--set", "width[1]=2",
                         "--set", "msg[1]=WORLD"}),
                   "<RC10,20><F2><SD1>HELLO<RC50,20><HW2,2><SD1>WORLD<RC0,0><HW1,1><SD1>" + repeat("<RC0,0><SD1>", 15)},
        // The message rule fires: a trailing character above 127 in an F2 slot goes.
        OutputCase{"message_rule_fires", with("code", {"--blank", "--set", "msg[0]=Ab\xC3\xA9"}),
                   "<RC0,0><F2><SD1>Ab" + repeat("<RC0,0><SD1>", 17)},
        OutputCase{"text_is_not_trimmed", with("code", {"--blank", "--set", "msg[0]= A "}),
                   "<RC0,0><F2><SD1> A " + repeat("<RC0,0><SD1>", 17)},
        // The resolution rule raises the row limit before the row is set...
        OutputCase{"resolution_then_row", with("code", {"--blank", "--set", "dpi=300", "--set", "row[0]=900"}),
                   "<RC900,0><F2><SD1>" + repeat("<RC0,0><SD1>", 17)},
        // ...but set first, the row is clamped by the 200 dpi limit of 659.
        OutputCase{"row_then_resolution", with("code", {"--blank", "--set", "row[0]=900", "--set", "dpi=300"}),
                   "<RC659,0><F2><SD1>" + repeat("<RC0,0><SD1>", 17)},
        // Leaving twidth recomputes the row limits: 2 x 203.
        OutputCase{"width_focus_loss", with("code", {"--blank", "--set", "twidth=2", "--set", "row[0]=600"}),
                   "<RC406,0><F2><SD1>" + repeat("<RC0,0><SD1>", 17)},
        OutputCase{"negative_row_clamps_to_zero", with("code", {"--blank", "--set", "row[0]=-5"}),
                   "<RC0,0><F2><SD1>" + repeat("<RC0,0><SD1>", 17)},
        OutputCase{"connected_changes_no_code", with("code", hello_args, {"--connected"}), hello_copy}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// Without --blank the form is the built-in demonstration ticket. Its code starts with two text
// slots in F2 and F9 and contains 12345678, and its job is that code followed by one <p>.
TEST(KarvelStart, DefaultFormIsTheDemonstrationTicket) {
  CliRun run = run_karvel({"code"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("<RC10,10><F2><SD1>TEST MESSAGE FOR FONT F2<RC60,10><F9><SD1>TEST MESSAGE FOR FONT F9", 0),
            0u);
  EXPECT_NE(run.out.find("12345678"), std::string::npos);
  CliRun job = run_karvel({"job"});
  EXPECT_EQ(job.out, run.out + "<p>");
}

struct ErrorCase {
  const char* name;
  Args args;
  std::string err;  // the whole message; empty: any single line starting "karvel: "
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class KarvelError : public testing::TestWithParam<ErrorCase> {};

// Each refused command line exits 2, writes nothing on standard output and exactly one line,
// newline included, on standard error.
TEST_P(KarvelError, ExitsTwoWithOneLineAndNoOutput) {
  CliRun run = run_karvel(GetParam().args);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  if (!GetParam().err.empty()) {
    EXPECT_EQ(run.err, GetParam().err);
  } else {
    EXPECT_EQ(run.err.rfind("karvel: ", 0), 0u) << run.err;
  }
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.err.back(), '\n');
}

// Built by a function so the Qt-only cases can be appended at run time. Slot 19 and 99999999999
// are out of range, while -1 and an empty index are malformed. 2147483648 is one past the largest
// int and so is no whole number. Copies of 1e9 and 1e400 are too many, while -1, abc, an empty
// value and 0x10 make no ticket. send reports the copies fault and exits 2 even with a printer
// address given.
std::vector<ErrorCase> error_cases() {
  std::vector<ErrorCase> cases = {
      ErrorCase{
          "unknown_slot_field", {"code", "--set", "colour[1]=2"}, "karvel: unknown field 'colour' in 'colour[1]'\n"},
      ErrorCase{"unknown_setting", {"job", "--set", "speed=3"}, "karvel: unknown field 'speed'\n"},
      ErrorCase{"slot_field_without_index",
                {"code", "--set", "msg=x"},
                "karvel: field 'msg' needs a slot index, e.g. msg[0]\n"},
      ErrorCase{"slot_past_18",
                {"code", "--set", "row[19]=2"},
                "karvel: slot index out of range in 'row[19]': slots are 0 to 18\n"},
      ErrorCase{"huge_slot",
                {"code", "--set", "msg[99999999999]=x"},
                "karvel: slot index out of range in 'msg[99999999999]': slots are 0 to 18\n"},
      ErrorCase{"negative_slot",
                {"code", "--set", "msg[-1]=x"},
                "karvel: malformed slot index in 'msg[-1]': expected a number from 0 to 18\n"},
      ErrorCase{"empty_slot",
                {"code", "--set", "msg[]=x"},
                "karvel: malformed field name 'msg[]': expected NAME[SLOT], e.g. msg[3]\n"},
      ErrorCase{"no_equals", {"code", "--set", "msg[0]"}, "karvel: malformed --set 'msg[0]': expected NAME=VALUE\n"},
      ErrorCase{"fractional_position",
                {"code", "--set", "row[0]=2.5"},
                "karvel: not a slider position in --set 'row[0]=2.5': expected a whole number\n"},
      ErrorCase{"position_past_int",
                {"code", "--set", "column[0]=2147483648"},
                "karvel: not a slider position in --set 'column[0]=2147483648': expected a whole number\n"},
      ErrorCase{"empty_position",
                {"code", "--set", "row[0]="},
                "karvel: not a slider position in --set 'row[0]=': expected a whole number\n"},
      ErrorCase{"unreadable_layout",
                {"code", "--layout", "/nonexistent/karvel/layout.txt"},
                "karvel: cannot read layout file '/nonexistent/karvel/layout.txt': No such file or directory\n"},
      ErrorCase{
          "layout_is_a_directory", {"code", "--layout", "/"}, "karvel: cannot read layout file '/': Is a directory\n"},
      ErrorCase{"unreadable_graphic",
                {"job", "--graphic", "3=/nonexistent/karvel/logo.bmp"},
                "karvel: cannot read graphic file '/nonexistent/karvel/logo.bmp': No such file or directory\n"},
      ErrorCase{"graphic_slot_past_18",
                {"job", "--graphic", "19=/etc/hostname"},
                "karvel: slot index out of range in --graphic '19=/etc/hostname': slots are 0 to 18\n"},
      ErrorCase{
          "graphic_without_file", {"job", "--graphic", "3"}, "karvel: malformed --graphic '3': expected SLOT=FILE\n"},
      ErrorCase{"unwritable_settings_file",
                {"save", "-o", "/nonexistent/karvel/out.txt"},
                "karvel: cannot write settings file '/nonexistent/karvel/out.txt': No such file or directory\n"},
      ErrorCase{"layout_is_a_device",
                {"code", "--layout", "/dev/zero"},
                "karvel: cannot read layout file '/dev/zero': not a regular file\n"},
      ErrorCase{"graphic_is_a_device",
                {"job", "--graphic", "3=/dev/zero"},
                "karvel: cannot read graphic file '/dev/zero': not a regular file\n"},
      ErrorCase{"settings_file_on_a_full_device",
                {"save", "-o", "/dev/full"},
                "karvel: cannot write settings file '/dev/full': No space left on device\n"},
      ErrorCase{"job_past_the_copy_cap",
                {"job", "--set", "copies=1e9"},
                "karvel: copies '1e9' is more than the 100000 a job can hold: nothing written\n"},
      ErrorCase{"code_past_the_copy_cap",
                {"code", "--blank", "--set", "copies=100001"},
                "karvel: copies '100001' is more than the 100000 a job can hold: nothing written\n"},
      ErrorCase{"job_of_negative_copies",
                {"job", "--set", "copies=-1"},
                "karvel: copies '-1' makes no ticket: give a number of copies from 1 to 100000: nothing written\n"},
      ErrorCase{"job_of_copies_that_are_no_number",
                {"job", "--set", "copies=abc"},
                "karvel: copies 'abc' makes no ticket: give a number of copies from 1 to 100000: nothing written\n"},
      ErrorCase{"send_of_empty_copies",
                {"send", "--printer", "127.0.0.1:9", "--set", "copies="},
                "karvel: copies '' makes no ticket: give a number of copies from 1 to 100000: nothing written\n"},
      ErrorCase{"code_of_copies_in_hex",
                {"code", "--set", "copies=0x10"},
                "karvel: copies '0x10' makes no ticket: give a number of copies from 1 to 100000: nothing written\n"},
      ErrorCase{"save_without_output", {"save"}, ""},
      ErrorCase{"no_command", {}, ""},
      ErrorCase{"unknown_command", {"print"}, ""},
      ErrorCase{"unknown_option", {"code", "--colour"}, ""},
      ErrorCase{"set_without_value", {"code", "--set"}, ""},
      ErrorCase{"bad_port",
                {"send", "--printer", "127.0.0.1:70000"},
                "karvel: bad port in --printer '127.0.0.1:70000': expected 1 to 65535\n"},
      ErrorCase{"empty_printer_host",
                {"send", "--printer", ":9100"},
                "karvel: malformed --printer ':9100': no address\n"},
      ErrorCase{"send_past_the_copy_cap",
                {"send", "--printer", "127.0.0.1:1", "--set", "copies=200000"},
                "karvel: copies '200000' is more than the 100000 a job can hold: nothing written\n"},
  };
#ifdef KARVEL_CLI_WITH_QT
  // --size needs both sides from 1 to 20000, so '0x10' fails on its zero width just as '100' fails
  // for having no height.
  cases.insert(cases.end(), {
                                ErrorCase{"bad_size",
                                          {"preview", "-o", "x.png", "--size", "100"},
                                          "karvel: malformed --size '100': expected WxH, each 1 to 20000\n"},
                                ErrorCase{"zero_size",
                                          {"preview", "-o", "x.png", "--size", "0x10"},
                                          "karvel: malformed --size '0x10': expected WxH, each 1 to 20000\n"},
                                ErrorCase{"preview_past_the_copy_cap",
                                          {"preview", "-o", "x.png", "--set", "copies=1e400"},
                                          "karvel: copies '1e400' is more than the 100000 a job can hold: "
                                          "nothing written\n"},
                                ErrorCase{"unwritable_preview",
                                          {"preview", "-o", "/nonexistent/karvel/p.png"},
                                          "karvel: cannot write preview image '/nonexistent/karvel/p.png'\n"},
                            });
#endif
  return cases;
}

// Each case becomes a test named after it.
INSTANTIATE_TEST_SUITE_P(Commands, KarvelError, testing::ValuesIn(error_cases()),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The top-level help must name the commands and the exit statuses, and code --help its options and
// the names ip_address and inc[i].
TEST(KarvelHelp, DescribesEveryCommandAndOption) {
  CliRun run = run_karvel({"--help"});
  EXPECT_EQ(run.exit_status, 0);
  for (const char* word : {"code", "job", "save", "Exit status"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
  CliRun code = run_karvel({"code", "--help"});
  for (const char* word : {"--blank", "--set", "--layout", "--graphic", "--connected", "ip_address", "inc[i]"}) {
    EXPECT_NE(code.out.find(word), std::string::npos) << word;
  }
}

// A 54-byte header starting with BM and with two header bytes set, then each byte value from 0 to
// 255 once: 310 bytes in all. Every byte, including those the job format uses itself, must pass
// through unchanged.
std::string every_byte_bmp() {
  std::string bytes = "BM";
  bytes.resize(54, '\0');
  bytes[18] = static_cast<char>(200);
  bytes[22] = static_cast<char>(100);
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The job must carry the file raw after <bmp><G310>, its size in decimal. code for the same form
// leaves the graphic out.
TEST(KarvelGraphic, ImportsTheFileRawIntoTheJob) {
  TempDir dir;
  std::string image = every_byte_bmp();
  write_bytes(dir.file("logo.bmp"), image);
  CliRun run = run_karvel({"job", "--blank", "--set", "font[2]=BMP", "--graphic", "2=" + dir.file("logo.bmp")});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string command = "<bmp><G" + std::to_string(image.size()) + ">" + image;
  EXPECT_NE(run.out.find(command), std::string::npos);
  // The ticket code carries no graphic data.
  CliRun code = run_karvel({"code", "--blank", "--set", "font[2]=BMP", "--graphic", "2=" + dir.file("logo.bmp")});
  EXPECT_EQ(code.out.find("<bmp><G"), std::string::npos);
}

// Save, then start from the file: the same code and the same job, byte for
// byte, including values the plain layout cannot carry.
TEST(KarvelLayout, SaveThenLayoutRoundTrip) {
  TempDir dir;
  write_bytes(dir.file("logo.bmp"), every_byte_bmp());
  Args form = {"--set",     "row[0]=13",
               "--set",     "column[0]=13",
               "--set",     "msg[0]=line\rbreak",
               "--set",     "font[1]=F13",
               "--set",     "msg[1]=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
               "--set",     "font[3]=BMP",
               "--graphic", "3=" + dir.file("logo.bmp"),
               "--set",     "dpi=300"};
  CliRun save = run_karvel(with("save", form, {"-o", dir.file("MyInfo.txt")}));
  ASSERT_EQ(save.exit_status, 0) << save.err;
  EXPECT_EQ(save.out, "");

  for (const char* command : {"code", "job"}) {
    SCOPED_TRACE(command);
    CliRun direct = run_karvel(with(command, form));
    // Starting from --blank means every setting in the output came from the saved file.
    CliRun restored = run_karvel({command, "--blank", "--layout", dir.file("MyInfo.txt")});
    ASSERT_EQ(restored.exit_status, 0) << restored.err;
    EXPECT_EQ(restored.out, direct.out);
  }
  // Saving the loaded layout again must reproduce the file exactly, so a load followed by a save
  // loses nothing.
  CliRun again = run_karvel({"save", "--blank", "--layout", dir.file("MyInfo.txt"), "-o", dir.file("again.txt")});
  ASSERT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(read_bytes(dir.file("again.txt")), read_bytes(dir.file("MyInfo.txt")));
}

TEST(KarvelLayout, SetsApplyAfterTheLayout) {
  TempDir dir;
  // The later --set replaces only slot 0's message; the row, column and font still come from the
  // file.
  ASSERT_EQ(run_karvel(with("save", hello_args, {"-o", dir.file("hello.txt")})).exit_status, 0);
  CliRun run = run_karvel({"code", "--layout", dir.file("hello.txt"), "--set", "msg[0]=BYE"});
  EXPECT_EQ(run.out, "<RC10,20><F2><SD1>BYE" + repeat("<RC0,0><SD1>", 17));
}

// The cap is on whole copies: a fraction past it is still within it.
TEST(KarvelCopies, TheCapItselfIsAccepted) {
  // 100000.9 counts as 100000 copies. code writes them with no <p> between, 227 × 100000 =
  // 22700000 bytes.
  CliRun run = run_karvel(with("code", hello_args, {"--set", "copies=100000.9"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out.size(), hello_copy.size() * 100000);
  // `save` writes no job, and the settings file holds no copies.
  TempDir dir;
  // save succeeds with copies=1e9, which code or job would refuse.
  CliRun save = run_karvel({"save", "--set", "copies=1e9", "-o", dir.file("MyInfo.txt")});
  EXPECT_EQ(save.exit_status, 0) << save.err;
}

// Checks a refused run: exit 2, nothing on standard output and exactly err on standard error.
void expect_one_line_error(const CliRun& run, const std::string& err) {
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, err);
}

TEST(KarvelFiles, AFifoIsRefusedWithoutWaitingForAWriter) {
  TempDir dir;
  std::string fifo = dir.file("layout.fifo");
  // Opening a FIFO for reading blocks until a writer opens it, and none ever does here. The tool
  // must refuse it by its type, or this test hangs.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  expect_one_line_error(run_karvel({"code", "--layout", fifo}),
                        "karvel: cannot read layout file '" + fifo + "': not a regular file\n");
  expect_one_line_error(run_karvel({"job", "--graphic", "1=" + fifo}),
                        "karvel: cannot read graphic file '" + fifo + "': not a regular file\n");
}

// Sparse files: one byte past each cap, and the caps themselves.
TEST(KarvelFiles, FilesPastTheirCapAreRefused) {
  TempDir dir;
  // Creates an empty file and extends it with truncate, so it reports the full size without any
  // data being written.
  auto sized = [&](const std::string& name, off_t size) {
    std::string path = dir.file(name);
    write_bytes(path, "");
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
  };
  // 64 MiB + 1 = 67108865 bytes for a layout. For a graphic the cap is 256 MiB, so 268435457 bytes
  // is one too many.
  std::string layout = sized("big.txt", off_t{64} * 1024 * 1024 + 1);
  expect_one_line_error(run_karvel({"code", "--layout", layout}),
                        "karvel: cannot read layout file '" + layout + "': larger than 64 MiB\n");
  std::string image = sized("big.bmp", off_t{256} * 1024 * 1024 + 1);
  // The graphic's size is checked even for code, whose output leaves graphics out.
  expect_one_line_error(run_karvel({"code", "--graphic", "2=" + image}),
                        "karvel: cannot read graphic file '" + image + "': larger than 256 MiB\n");
  std::string at_cap = sized("at_cap.txt", off_t{64} * 1024 * 1024);
  // A layout of exactly 64 MiB of zero bytes is read and the run exits 0.
  EXPECT_EQ(run_karvel({"code", "--blank", "--layout", at_cap}).exit_status, 0);
}

// A failed save leaves the old file exactly as it was.
TEST(KarvelSave, AWriteErrorLeavesTheOldFileAndSaysWhy) {
  TempDir dir;
  std::string file = dir.file("my.txt");
  ASSERT_EQ(run_karvel(with("save", hello_args, {"-o", file})).exit_status, 0);
  std::string before = read_bytes(file);
  ASSERT_FALSE(before.empty());

  // ulimit -f 0 lets the tool write no file data, so the save fails with the system's File too
  // large. The layout it reads is the very file it is told to replace.
  CliRun run = run_karvel_after("ulimit -f 0", {"save", "--layout", file, "-o", file});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "karvel: cannot write settings file '" + file + "': File too large\n");
  EXPECT_EQ(read_bytes(file), before);
  // No temporary file is left behind.
  std::size_t entries = 0;
  // dir.file("") is the directory's path with a trailing slash; only my.txt may be left in it.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.file(""))) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(KarvelSave, ReplacesTheFileKeepingItsModeAndLinks) {
  TempDir dir;
  std::string file = dir.file("my.txt");
  write_bytes(file, "old contents, longer than nothing");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(symlink(file.c_str(), dir.file("link.txt").c_str()), 0);

  // Saving through link.txt must rewrite the file the link points to, keep link.txt a symlink and
  // keep the file's 0640 mode. The contents must match what a save to a new file gets.
  CliRun run = run_karvel(with("save", hello_args, {"-o", dir.file("link.txt")}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  CliRun fresh = run_karvel(with("save", hello_args, {"-o", dir.file("fresh.txt")}));
  ASSERT_EQ(fresh.exit_status, 0) << fresh.err;
  EXPECT_EQ(read_bytes(file), read_bytes(dir.file("fresh.txt")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the file
  // type.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(KarvelSave, ADeviceIsWrittenInPlace) {
  // /dev/null must still be a character device afterwards, so the save wrote into it rather than
  // putting a new file in its place.
  CliRun run = run_karvel(with("save", hello_args, {"-o", "/dev/null"}));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  struct stat info {};
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

#ifdef KARVEL_CLI_WITH_QT

// Reads four bytes from at as one big-endian number; at() throws if the string is too short.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + k));
  return value;
}

// Without --size the image is 1333 by 871. A PNG opens with its 8-byte signature, and the IHDR
// chunk's width and height sit at offsets 16 and 20.
TEST(KarvelPreview, WritesAPngOfTheRequestedSize) {
  struct Case {
    Args extra;
    std::uint32_t width;
    std::uint32_t height;
  };
  for (const Case& c : {Case{{}, 1333, 871}, Case{{"--size", "200x100"}, 200, 100}}) {
    TempDir dir;
    CliRun run = run_karvel(with("preview", {"-o", dir.file("p.png")}, c.extra));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::string png = read_bytes(dir.file("p.png"));
    // 24 bytes reach the end of the height field, so the reads below stay in range.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(big_endian(png, 16), c.width);
    EXPECT_EQ(big_endian(png, 20), c.height);
  }
}

#endif

TEST(KarvelSend, DeliversTheJobToALoopbackPrinter) {
  TempDir dir;
  write_bytes(dir.file("logo.bmp"), every_byte_bmp());
  Args form =
      with("", hello_args, {"--set", "copies=2", "--set", "font[4]=BMP", "--graphic", "4=" + dir.file("logo.bmp")});
  // with() needs a command, so an empty one is passed and removed here, leaving only the options.
  form.erase(form.begin());
  CliRun job = run_karvel(with("job", form));
  ASSERT_EQ(job.exit_status, 0);

  // The printer must receive exactly the bytes job writes for the same form, both copies and the
  // graphic included.
  LoopbackServer printer;
  CliRun send = run_karvel(with("send", form, {"--printer", "127.0.0.1:" + std::to_string(printer.port())}));
  EXPECT_EQ(send.exit_status, 0) << send.err;
  EXPECT_EQ(send.out, "");
  EXPECT_EQ(printer.received(), job.out);
}

TEST(KarvelSend, ClosedPortExitsOneWithAMessage) {
  ClosedPort closed;
  std::string address = "127.0.0.1:" + std::to_string(closed.port());
  CliRun send = run_karvel(with("send", hello_args, {"--printer", address}));
  // The command line is valid, so a refused connection exits 1, not 2, and the message names the
  // address.
  EXPECT_EQ(send.exit_status, 1);
  EXPECT_EQ(send.out, "");
  EXPECT_EQ(send.err, "karvel: connection refused by " + address + "\n");
}

// `send` against printers that misbehave as real ones do: exit 0 only when
// the printer took the job, and the line on standard error says how far it got.
struct SendCase {
  const char* name;
  MisbehavingPrinter::Setup printer;
  Args options;
  int exit_status;
  std::string err_start;  // "" for none at all
  // The expected end of standard error. Any SIZE in it is replaced by the job's byte count before
  // comparing.
  std::string err_end;
};
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class KarvelSendTo : public testing::TestWithParam<SendCase> {};

// Starts with the empty command that with("") leaves, which the test skips. 100 copies of 227 + 3
// bytes make a 23000-byte job.
const Args big_job_args = with("", hello_args, {"--set", "copies=100"});
constexpr const char* part_printed = "; it may have printed part of the job\n";

using Behaviour = MisbehavingPrinter::Behaviour;

TEST_P(KarvelSendTo, TellsWhetherThePrinterTookTheJob) {
  const SendCase& c = GetParam();
  Args form(big_job_args.begin() + 1, big_job_args.end());
  CliRun job = run_karvel(with("job", form));
  ASSERT_EQ(job.exit_status, 0);
  // The job must exceed 20000 bytes, several times the 4096-byte receive buffers and bursts some
  // printers are set up with. The printer's behaviour then takes effect partway through the send.
  ASSERT_GT(job.out.size(), 20000u);
  MisbehavingPrinter printer(c.printer);
  Args args = with("send", form, {"--printer", "127.0.0.1:" + std::to_string(printer.port())});
  args.insert(args.end(), c.options.begin(), c.options.end());
  CliRun send = run_karvel(args);
  EXPECT_EQ(send.exit_status, c.exit_status) << send.err;
  EXPECT_EQ(send.out, "");
  std::string err_end = c.err_end;
  // For these options SIZE becomes 23000, so the message must state the whole job's size.
  if (auto at = err_end.find("SIZE"); at != std::string::npos) err_end.replace(at, 4, std::to_string(job.out.size()));
  // An empty err_start matches any standard error.
  EXPECT_EQ(send.err.substr(0, c.err_start.size()), c.err_start);
  if (!err_end.empty()) {
    ASSERT_GE(send.err.size(), err_end.size()) << send.err;
    EXPECT_EQ(send.err.substr(send.err.size() - err_end.size()), err_end);
  }
  // A send the printer took must print nothing at all.
  if (c.exit_status == 0) {
    EXPECT_EQ(send.err, "");
  }
  const std::string received = printer.received();
  // A printer that never reads has no job to compare, so only the other successful cases must have
  // received every byte.
  if (c.exit_status == 0 && c.printer.behaviour != Behaviour::never_read) {
    EXPECT_TRUE(received == job.out) << received.size() << " of " << job.out.size() << " bytes arrived";
  }
}

// --wait-close is given in seconds, so 0.3 shows as 300 ms in the message. 0 skips the wait, and
// the same printer that never reads then counts as a success.
INSTANTIATE_TEST_SUITE_P(
    Printers, KarvelSendTo,
    testing::Values(
        SendCase{"reads_everything_and_closes", {.behaviour = Behaviour::read_all}, {}, 0, "", ""},
        SendCase{"reads_everything_and_replies",
                 {.behaviour = Behaviour::read_all_and_reply, .reply = "\x06"},
                 {"--wait-close", "2"},
                 0,
                 "",
                 ""},
        SendCase{"reads_in_bursts_with_pauses",
                 {.behaviour = Behaviour::read_in_bursts,
                  .bytes = 4096,
                  .pause = std::chrono::milliseconds(100),
                  .receive_buffer = 4096},
                 {"--wait-close", "5"},
                 0,
                 "",
                 ""},
        SendCase{"resets_after_100_bytes",
                 {.behaviour = Behaviour::reset_after, .bytes = 100, .receive_buffer = 4096},
                 {"--wait-close", "2"},
                 1,
                 "karvel: the printer reset the connection after acknowledging ",
                 std::string(" of SIZE bytes") + part_printed},
        SendCase{"closes_at_once",
                 {.behaviour = Behaviour::close_at_once},
                 {"--wait-close", "2"},
                 1,
                 "karvel: the printer ",
                 std::string(" of SIZE bytes") + part_printed},
        SendCase{"never_reads",
                 {.behaviour = Behaviour::never_read},
                 {"--wait-close", "0.3"},
                 1,
                 "karvel: the printer took all ",
                 " bytes but did not close the connection within 300 ms; it may not have read the job "
                 "(--wait-close 0 skips this wait)\n"},
        SendCase{"never_reads_but_no_wait_asked", {.behaviour = Behaviour::never_read}, {"--wait-close", "0"}, 0, "",
                 ""}),
    [](const testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

TEST(KarvelSend, NamesAreNotLookedUp) {
  CliRun send = run_karvel(with("send", hello_args, {"--printer", "localhost:9100"}));
  // Only numeric addresses are accepted; localhost is refused with exit 1 and no name lookup.
  EXPECT_EQ(send.exit_status, 1);
  EXPECT_EQ(send.err, "karvel: 'localhost' is not a numeric IPv4 or IPv6 address (names are not looked up)\n");
}

TEST(KarvelSend, NegativeWaitIsABadCommandLine) {
  CliRun send = run_karvel(with("send", hello_args, {"--printer", "127.0.0.1:9", "--wait-close", "-1"}));
  // A wait below zero is a bad command line and exits 2.
  EXPECT_EQ(send.exit_status, 2);
  EXPECT_EQ(send.out, "");
}

}  // namespace
}  // namespace karvel::test

namespace karvel::test {
namespace {

// Many copies are written from one buffer of repeats and sent piece by
// piece; the bytes are the same either way, and the same as the copies made
// one at a time. 5000 copies pass the size of one piece.
TEST(KarvelJob, ManyCopiesAreWrittenAndSentWhole) {
  struct Case {
    const char* name;
    const char* msg;
    bool copies_repeat;
  };
  // HELLO makes every copy alike. With 1~ the copies differ, so the job is not one copy repeated.
  const Case cases[] = {{"repeated copies", "HELLO", true}, {"counting copies", "1~", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Args form = {"--blank", "--set", std::string("msg[0]=") + c.msg, "--set", "copies=5000"};
    CliRun job = run_karvel(with("job", form));
    ASSERT_EQ(job.exit_status, 0) << job.err;
    CliRun one = run_karvel(with("job", {"--blank", "--set", std::string("msg[0]=") + c.msg}));
    ASSERT_EQ(one.exit_status, 0) << one.err;
    if (c.copies_repeat) {
      std::string expected;
      // For identical copies, the 5000-copy job must equal one copy's job repeated 5000 times.
      for (int copy = 0; copy < 5000; ++copy) expected += one.out;
      EXPECT_TRUE(job.out == expected) << job.out.size() << " bytes instead of " << expected.size();
    } else {
      // For differing copies, only the first copy is compared whole, and the text 5000 followed by
      // <RC must appear somewhere in the job.
      EXPECT_EQ(job.out.substr(0, one.out.size()), one.out);
      EXPECT_NE(job.out.find("5000<RC"), std::string::npos);
    }

    LoopbackServer printer;
    CliRun send = run_karvel(with("send", form, {"--printer", "127.0.0.1:" + std::to_string(printer.port())}));
    EXPECT_EQ(send.exit_status, 0) << send.err;
    // Sending the same form must deliver exactly the bytes job wrote.
    EXPECT_TRUE(printer.received() == job.out);
  }
}

#ifdef KARVEL_CLI_WITH_QT
// karvel draws through karvel-draw beside it, and says so when it is missing.
TEST(KarvelPreview, WithoutTheDrawingToolSaysWhereItLooked) {
  TempDir dir;
  const std::string alone = dir.file("karvel");
  // The tool is copied alone into an empty directory, so no karvel-draw sits beside it. The
  // shell's $0 is the tool's original path.
  CliRun run = run_karvel_after("cp \"$0\" '" + alone + "' && exec '" + alone + "' \"$@\"",
                                {"preview", "-o", dir.file("p.png")});
  // A missing drawing tool is a refused run: exit 2, with the path it looked for in the message.
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "karvel: cannot run '" + dir.file("karvel-draw") +
                         "' for the drawing command 'preview': No such file or directory (it is installed beside "
                         "karvel)\n");
}
#endif

#ifdef KARVEL_CLI_WITH_CUPS
// karvel reaches the spooler through karvel-spool beside it, and says so
// when it is missing; a job for a queue is then neither sent nor logged.
// The job is built there, once: karvel hands the command over before it
// builds anything (a job it would refuse is not even looked at).
TEST(KarvelQueues, WithoutTheSpoolerToolSaysWhereItLooked) {
  TempDir dir;
  const std::string alone = dir.file("karvel");
  // Listing queues, sending to a queue and sending with copies past the cap all give the same
  // message. The copies are therefore not checked before the command is handed over.
  for (const Args& args : {Args{"queues"}, Args{"send", "--queue", "tickets"},
                           Args{"send", "--queue", "tickets", "--set", "copies=1e9"}}) {
    CliRun run = run_karvel_after("cp \"$0\" '" + alone + "' && exec '" + alone + "' \"$@\"", args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "karvel: cannot run '" + dir.file("karvel-spool") +
                           "' for the spooler: No such file or directory (it is installed beside karvel)\n");
  }
}
#endif

// check, render, serve and import run in karvel-raster beside karvel, which
// karvel hands the command line to before reading anything; it says where
// it looked when the tool is missing.
TEST(KarvelRasterCommands, WithoutTheRasterToolSaysWhereItLooked) {
  TempDir dir;
  const std::string alone = dir.file("karvel");
  // A small job file for import to read if the command ran.
  write_bytes(dir.file("job"), "<RC10,10>A<p>");
  // These commands include one with an unknown option and one with too many copies. All of them
  // give the same message naming karvel-raster, so karvel hands them over without reading their
  // options.
  for (const Args& args : {Args{"check", "--blank"}, Args{"check", "--grade", "--set", "copies=1e9"},
                           Args{"render", "-o", dir.file("t.png")}, Args{"serve", "--directory", dir.file("s")},
                           Args{"import", "--job", dir.file("job")}, Args{"render", "--no-such-option"}}) {
    CliRun run = run_karvel_after("cp \"$0\" '" + alone + "' && exec '" + alone + "' \"$@\"", args);
    EXPECT_EQ(run.exit_status, 2) << args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "karvel: cannot run '" + dir.file("karvel-raster") + "' for the command '" + args[0] +
                           "': No such file or directory (it is installed beside karvel)\n");
  }
  // Neither the render output nor the serve directory exists afterwards, so neither command did
  // anything.
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("s")));
}

// Both tools list every command alike, whichever of them runs it.
TEST(KarvelHelp, BothToolsListEveryCommand) {
  CliRun light = run_karvel({"--help"});
  // Runs karvel-raster, from the same directory as the tool under test, with --help.
  CliRun raster = run_karvel_after("exec \"$(dirname \"$0\")/karvel-raster\" --help", {});
  EXPECT_EQ(light.exit_status, 0);
  EXPECT_EQ(raster.exit_status, 0);
  // Both tools must print the very same help text.
  EXPECT_EQ(light.out, raster.out);
  for (const char* command : {"code", "job", "save", "check", "send", "log", "render", "serve", "import"}) {
    // Each command must start a line, indented by two spaces and followed by a space, as an entry
    // of the command list.
    EXPECT_NE(light.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
  }
}

// karvel loads only what code, job, send, save and log need: none of the
// rasteriser's, the grader's, the HTTP server's, the spooler's or Qt's
// libraries, nor what those pull in.
TEST(KarvelStart, LoadsOnlyTheLibrariesOfTheLightCommands) {
  // Lists the tool's libraries with ldd and checks each entry against known name prefixes.
  CliRun ldd = run_karvel_after("exec ldd \"$0\"", {});
  ASSERT_EQ(ldd.exit_status, 0) << ldd.err;
  // Prefixes of the allowed libraries, the sanitizer runtimes among them, so sanitized builds pass
  // too.
  const std::vector<std::string> needed = {"linux-vdso", "libstdc++", "libm.", "libgcc_s", "libc.", "ld-linux",
                                           "libcsv", "libasan", "libubsan"};
  std::size_t start = 0;
  int libraries = 0;
  while (start < ldd.out.size()) {
    std::size_t end = ldd.out.find('\n', start);
    if (end == std::string::npos) end = ldd.out.size();
    std::string line = ldd.out.substr(start, end - start);
    start = end + 1;
    // Leading spaces and tabs are removed, and a blank line is skipped.
    line.erase(0, line.find_first_not_of(" \t"));
    if (line.empty()) continue;
    // The first word is a library name or a full path; a path is cut down to its last component.
    const std::string name = line.substr(0, line.find_first_of(" \t"));
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string file = name.substr(name.rfind('/') + 1);
    ++libraries;
    EXPECT_TRUE(std::any_of(needed.begin(), needed.end(),
                            [&](const std::string& known) { return file.rfind(known, 0) == 0; }))
        << "karvel loads " << line;
  }
  // At least three entries must have been parsed, so an empty or unparsed ldd output does not
  // pass.
  EXPECT_GE(libraries, 3);
}

}  // namespace
}  // namespace karvel::test
