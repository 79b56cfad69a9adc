// `karvel render` as a process: PNG images that a scanner reads, one file
// per ticket with --all, jobs from standard input, PDF pages at true size,
// findings as warnings and unreadable input as exit 2.

#include <gtest/gtest.h>

#define ZX_USE_UTF8 1

#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli_process.h"
#include "symbol_reader.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;

std::optional<std::string> read_code39(const std::string& png) {
  const QImage image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Grayscale8);
  if (image.isNull()) return std::nullopt;
  return render::testing::read_symbol({image.constBits(), image.width(), image.height(),
                                       static_cast<int>(image.bytesPerLine())},
                                      ZXing::BarcodeFormat::Code39);
}

// Pages of a PDF, and the size of the first in points.
struct PdfPages {
  int count = 0;
  std::string first_box;
};

PdfPages pdf_pages(const std::string& bytes) {
  PdfPages pages;
  const std::regex page(R"(/Type\s*/Page[^s])");
  pages.count = static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), {}));
  std::smatch box;
  if (std::regex_search(bytes, box, std::regex(R"(/MediaBox\s*\[([^\]]*)\])"))) pages.first_box = box[1];
  return pages;
}

const Args serial = {"--set", "inc[11]=1", "--set", "copies=3"};

TEST(KarvelRender, StartupTicketPngHasAReadableCode39) {
  TempDir dir;
  CliRun run = run_karvel({"render", "-o", dir.file("ticket.png")});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const QImage image(QString::fromStdString(dir.file("ticket.png")));
  EXPECT_EQ(image.size(), QSize(1218, 659));  // 6.0 × 3.25 inches at 203 dots per inch
  EXPECT_EQ(read_code39(dir.file("ticket.png")), "12345678");
  const std::string png = read_bytes(dir.file("ticket.png"));
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[24], 1) << "1 bit a dot";
  EXPECT_EQ(png[25], 0) << "grayscale";
}

// render draws without Qt: karvel and karvel-raster, with no karvel-draw
// beside them.
TEST(KarvelRender, RendersWithoutTheDrawingTool) {
  TempDir dir;
  const std::string alone = dir.file("karvel");
  CliRun run = run_karvel_after("cp \"$0\" \"$(dirname \"$0\")/karvel-raster\" '" + dir.file("") + "' && exec '" +
                                    alone + "' \"$@\"",
                                {"render", "-o", dir.file("t.png")});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(read_code39(dir.file("t.png")), "12345678");
}

// A character its face lacks prints as the face's missing-glyph box and is
// named with its code point, at the text's byte.
TEST(KarvelRender, MissingGlyphIsAWarning) {
  TempDir dir;
  write_bytes(dir.file("job"), "<RC10,10><F3>A\xE4\xB8\xAD<p>");
  CliRun run = run_karvel({"render", "--job", dir.file("job"), "-o", dir.file("g.png")});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err,
            "karvel: byte 13: '\xE4\xB8\xAD' (U+4E2D) is not in the face DejaVu Sans Mono: printed as its "
            "missing-glyph box\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("g.png")));
}

// Each row: the arguments after "render", the files expected, and the
// symbol each one reads.
TEST(KarvelRender, CopiesAndTheirFiles) {
  struct Case {
    const char* name;
    Args args;
    std::vector<std::pair<std::string, std::string>> files;  // file, Code 39
  };
  const Case cases[] = {
      {"second_copy", {"--copy", "2", "-o", "t.png"}, {{"t.png", "12345679"}}},
      {"all_numbered", {"--all", "-o", "t.png"}, {{"t-1.png", "12345678"}, {"t-2.png", "12345679"}, {"t-3.png", "12345680"}}},
      {"all_without_extension", {"--all", "-o", "t"}, {{"t-1.png", "12345678"}, {"t-2.png", "12345679"}, {"t-3.png", "12345680"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Args args = {"render"};
    args.insert(args.end(), serial.begin(), serial.end());
    for (const std::string& a : c.args) args.push_back(a == "t.png" || a == "t" ? dir.file(a) : a);
    CliRun run = run_karvel(args);
    ASSERT_EQ(run.exit_status, 0) << c.name << ": " << run.err;
    std::size_t made = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(""))) made += entry.is_regular_file();
    EXPECT_EQ(made, c.files.size()) << c.name;
    for (const auto& [file, symbol] : c.files) EXPECT_EQ(read_code39(dir.file(file)), symbol) << c.name << " " << file;
  }
}

// A copy rendered from the form is made by itself, not read out of the
// whole job, yet prints and reports as the same ticket of the job does:
// the same picture, the same findings at the same bytes of the job.
TEST(KarvelRender, ACopyByItselfIsThatTicketOfTheJob) {
  const Args form = {"--set", "copies=300", "--set", "inc[11]=7", "--set", "msg[0]=<ZZ>", "--set", "msg[1]=98~"};
  TempDir dir;
  Args job = {"job"};
  job.insert(job.end(), form.begin(), form.end());
  CliRun whole = run_karvel(job);
  ASSERT_EQ(whole.exit_status, 0) << whole.err;
  write_bytes(dir.file("job"), whole.out);
  // The first, the two either side of the serial's carry, and the last.
  for (const char* copy : {"1", "2", "3", "300"}) {
    Args alone = {"render", "--copy", copy, "-o", dir.file("alone.png")};
    alone.insert(alone.end(), form.begin(), form.end());
    CliRun made = run_karvel(alone);
    CliRun read = run_karvel({"render", "--job", dir.file("job"), "--copy", copy, "-o", dir.file("read.png")});
    ASSERT_EQ(made.exit_status, 0) << copy << ": " << made.err;
    ASSERT_EQ(read.exit_status, 0) << copy << ": " << read.err;
    EXPECT_EQ(made.err, read.err) << copy;
    EXPECT_NE(made.err.find("unknown or malformed tag <ZZ>"), std::string::npos) << copy;
    EXPECT_TRUE(read_bytes(dir.file("alone.png")) == read_bytes(dir.file("read.png"))) << copy;
  }
}

TEST(KarvelRender, JobFromStandardInput) {
  TempDir dir;
  write_bytes(dir.file("job"), "<RC100,100><X2><nP80>*HELLO*<p>");
  CliRun run = run_karvel_after("exec < '" + dir.file("job") + "'",
                                {"render", "--job", "-", "--dpi", "300", "--size", "4x2", "-o", dir.file("j.png")});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(QImage(QString::fromStdString(dir.file("j.png"))).size(), QSize(1220, 610));  // 305 dots per inch
  EXPECT_EQ(read_code39(dir.file("j.png")), "HELLO");
}

TEST(KarvelRender, PdfHasOnePagePerTicketAtTrueSize) {
  TempDir dir;
  Args args = {"render", "--all", "-o", dir.file("t.pdf")};
  args.insert(args.end(), serial.begin(), serial.end());
  CliRun run = run_karvel(args);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const PdfPages pages = pdf_pages(read_bytes(dir.file("t.pdf")));
  EXPECT_EQ(pages.count, 3);
  EXPECT_EQ(pages.first_box, "0 0 432.000000 234.000000");  // 6 × 3.25 inches in points
}

TEST(KarvelRender, FindingsAreWarningsOnStandardError) {
  TempDir dir;
  write_bytes(dir.file("job"), "<RC10,10><ZZ>HI<p><F5>X");
  CliRun run = run_karvel({"render", "--job", dir.file("job"), "--all", "-o", dir.file("f.png")});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err,
            "karvel: byte 9: unknown or malformed tag <ZZ>, skipped\n"
            "karvel: byte 18: resident font <F5> unknown, printed in F2\n"
            "karvel: byte 22: the last ticket has no <p> and would not print\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("f-2.png")));
}

// Many findings, written in blocks, still come one a line in the job's
// order, and before the error that ends the run.
TEST(KarvelRender, ManyFindingsComeInOrderBeforeTheError) {
  TempDir dir;
  std::string job;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    expected += "karvel: byte " + std::to_string(job.size()) + ": unknown or malformed tag <ZZ>, skipped\n";
    job += "<ZZ>";
  }
  write_bytes(dir.file("job"), job);
  CliRun run = run_karvel({"render", "--job", dir.file("job"), "-o", dir.file("f.png")});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_TRUE(run.err == expected + "karvel: the job has no ticket 1: nothing written\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("f.png")));
}

TEST(KarvelRender, BadInputExitsTwoAndWritesNothing) {
  struct Case {
    const char* name;
    Args args;
    std::string err;
  };
  TempDir dir;
  const std::string out = dir.file("x.png");
  const Case cases[] = {
      {"missing_job", {"--job", dir.file("none"), "-o", out},
       "karvel: cannot read job file '" + dir.file("none") + "': No such file or directory\n"},
      {"job_is_a_folder", {"--job", dir.file(""), "-o", out}, ""},
      {"no_such_copy", {"--copy", "2", "-o", out}, "karvel: the job has no ticket 2: nothing written\n"},
      {"bad_size", {"--job", "-", "--size", "6", "-o", out},
       "karvel: malformed --size '6': expected LENGTHxWIDTH in inches, such as 6.0x3.25\n"},
      {"bad_dpi", {"--job", "-", "--dpi", "600", "-o", out},
       "karvel: --dpi '600' is not a resolution of the printer: 200 or 300\n"},
      {"page_no_printer_prints", {"--job", "-", "--size", "98x98", "--dpi", "300", "-o", out},
       "karvel: --size: a ticket of 98 x 98 inches is beyond what a ticket printer prints (at most 10 inches each "
       "way)\n"},
      {"form_ticket_no_printer_prints", {"--set", "twidth=98", "-o", out},
       "karvel: a ticket of 6 x 98 inches is beyond what a ticket printer prints (at most 10 inches each way): "
       "nothing written\n"},
  };
  for (const Case& c : cases) {
    Args args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliRun run = run_karvel(args);
    EXPECT_EQ(run.exit_status, 2) << c.name;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
}

// The files of --all are written under temporary names and renamed at the
// end: one target that cannot be written leaves none of them behind.
TEST(KarvelRender, AllWritesEveryFileOrNone) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("a"));
  std::filesystem::create_directory(dir.file("a/x-2.png"));
  Args args = {"render", "--all", "-o", dir.file("a/x.png")};
  args.insert(args.end(), serial.begin(), serial.end());
  const CliRun run = run_karvel(args);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "karvel: cannot write '" + dir.file("a/x-2.png") + "': it is a folder: nothing written\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("a"))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"x-2.png"});
}

}  // namespace
}  // namespace karvel::test
