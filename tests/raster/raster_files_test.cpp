// The files a raster is written to: 1-bit grayscale PNG with the printer's
// resolution, and PDF pages at the ticket's true size holding the same dots.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cli_process.h"
#include "png_reader.h"
#include "raster/pdf_file.h"
#include "raster/png_file.h"

namespace karvel::raster {
namespace {

using test::read_bytes;
using test::TempDir;

// A raster of random dots, so every bit position is exercised.
PageRaster random_raster(int width, int height, unsigned seed) {
  // A fixed seed makes each raster repeatable.
  std::mt19937 random(seed);
  PageRaster r;
  r.width = width;
  r.height = height;
  // About one dot in three is black (0) and the rest are white (255).
  for (int i = 0; i < width * height; ++i) r.pixels.push_back(random() % 3 == 0 ? 0 : 255);
  return r;
}

// A one-bit-at-a-time reference packer. The leftmost dot goes in the top bit, a white (nonzero)
// dot sets its bit, and a row is padded to whole bytes. For example, width 10 gives 2 bytes, and
// dot 9 sets 0x40 in byte 1.
std::vector<std::uint8_t> packed_one_by_one(const std::uint8_t* dots, std::size_t width) {
  std::vector<std::uint8_t> out((width + 7) / 8, 0);
  for (std::size_t x = 0; x < width; ++x) {
    if (dots[x] != 0) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  return out;
}

TEST(RasterFiles, PackedRowsHoldEveryDot) {
  // Widths from 0 to 70 cover an empty row, partial last bytes and many full bytes.
  for (int width = 0; width <= 70; ++width) {
    const PageRaster r = random_raster(width, 1, static_cast<unsigned>(width));
    // The buffer is prefilled with 0xAA, so any pad bit that `pack_row` leaves untouched shows up
    // as a mismatch.
    std::vector<std::uint8_t> packed((static_cast<std::size_t>(width) + 7) / 8, 0xAA);
    pack_row(r.pixels.data(), static_cast<std::size_t>(width), packed.data());
    EXPECT_EQ(packed, packed_one_by_one(r.pixels.data(), static_cast<std::size_t>(width))) << width;
  }
}

TEST(RasterFiles, PngIsOneBitGreyWithTheDotsAndResolution) {
  TempDir dir;
  const PageRaster r = random_raster(203, 17, 1);
  ASSERT_TRUE(write_png(dir.file("t.png"), r, 203).ok());
  const std::string bytes = read_bytes(dir.file("t.png"));
  ASSERT_GT(bytes.size(), 33u);
  // The 8-byte PNG signature and the IHDR length, type, width and height put the bit depth at
  // offset 24 and the colour type at 25.
  EXPECT_EQ(bytes[24], 1) << "bit depth";
  EXPECT_EQ(bytes[25], 0) << "grayscale";
  const std::size_t phys = bytes.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  // The pHYs chunk gives X dots per metre: 203 dots per inch divided by 0.0254 metres gives 7992.
  EXPECT_EQ(bytes.substr(phys + 4, 4), std::string("\x00\x00\x1F\x38", 4)) << "7992 dots per metre";
  const auto back = test::read_png(dir.file("t.png"));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pixels, r.pixels);
}

// "full" in the folder is a link to a device that takes no byte: the file
// opens, every write to it fails, and the link is what a failure removes.
std::string full_file(const TempDir& dir) {
  // Each directory is given this link only once, because `create_symlink` fails if the name
  // already exists.
  std::filesystem::create_symlink("/dev/full", dir.file("full"));
  return dir.file("full");
}

void expect_fault(const Result<void>& result, ErrorKind kind, const std::string& message) {
  ASSERT_FALSE(result.ok()) << "written";
  EXPECT_EQ(result.error().kind, kind);
  EXPECT_EQ(result.error().message, message);
}

TEST(RasterFiles, PngThatCannotBeWrittenSaysWhy) {
  TempDir dir;
  expect_fault(write_png(dir.file("none/t.png"), random_raster(8, 8, 2), 203), ErrorKind::cannot_open,
               dir.file("none/t.png") + ": No such file or directory");
  // A zero-width raster is rejected, and the check below shows that no file is left behind.
  expect_fault(write_png(dir.file("t.png"), random_raster(0, 8, 2), 203), ErrorKind::bad_value,
               "empty ticket, no picture written");
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.png")));
  expect_fault(write_png(full_file(dir), random_raster(8, 8, 2), 203), ErrorKind::write_failed,
               dir.file("full") + ": No space left on device");
  // After the write fails, only the link is removed, not `/dev/full` itself.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("full")));
}

// Into a file the caller made: the same bytes as by path, and a failure
// names the file as the caller calls it, the descriptor closed either way.
TEST(RasterFiles, PngIntoAMadeFileNamesItAsTheCallerDoes) {
  TempDir dir;
  const PageRaster r = random_raster(19, 7, 5);
  ASSERT_TRUE(write_png(dir.file("by_path.png"), r, 203).ok());
  // `O_EXCL` makes sure this is a new file that the test created itself.
  const int made = ::open(dir.file("made.png").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(made, 0);
  ASSERT_TRUE(write_png(made, "jobs/made.png", r, 203).ok());
  // `fcntl` on a closed descriptor returns -1.
  EXPECT_EQ(::fcntl(made, F_GETFD), -1) << "the descriptor is closed";
  EXPECT_EQ(read_bytes(dir.file("made.png")), read_bytes(dir.file("by_path.png")));

  // The message uses the name the caller passed, not any path of the descriptor.
  expect_fault(write_png(::open("/dev/full", O_WRONLY | O_CLOEXEC), "jobs/full.png", r, 203),
               ErrorKind::write_failed, "jobs/full.png: No space left on device");
  expect_fault(write_png(::open("/dev/null", O_WRONLY | O_CLOEXEC), "jobs/empty.png", random_raster(0, 8, 2), 203),
               ErrorKind::bad_value, "jobs/empty.png: empty ticket, no picture written");
}

// On any zlib failure this returns an empty string, so the comparison fails instead of crashing.
// The buffer is sized to the expected length, so larger output also fails.
std::string inflate(const std::string& deflated, std::size_t size) {
  std::string out(size, '\0');
  uLongf got = static_cast<uLongf>(size);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &got, reinterpret_cast<const Bytef*>(deflated.data()),
                 static_cast<uLong>(deflated.size())) != Z_OK) {
    return {};
  }
  out.resize(got);
  return out;
}

TEST(RasterFiles, PdfPagesAtTrueSizeHoldTheDots) {
  TempDir dir;
  // 1218 dots is 6 inches at 203 dots per inch. 3.25 inches is 659.75 dots, and the raster uses
  // 659.
  const PageRaster first = random_raster(1218, 659, 3), second = random_raster(1218, 659, 4);
  {
    PdfFile pdf(dir.file("t.pdf"), 6.0, 3.25, 203);
    ASSERT_TRUE(pdf.add_page(first).ok());
    ASSERT_TRUE(pdf.add_page(second).ok());
    ASSERT_TRUE(pdf.finish().ok());
  }
  const std::string pdf = read_bytes(dir.file("t.pdf"));
  EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.4\n");
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  const std::regex page(R"(/Type /Page\n)");
  // The newline in the pattern keeps "/Type /Pages" from being counted as a page.
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), {}), 2);
  // The sizes are taken at 72 points per inch: 6 × 72 = 432 and 3.25 × 72 = 234.
  EXPECT_NE(pdf.find("/MediaBox [0 0 432.000000 234.000000]"), std::string::npos);
  // Each page takes three object numbers, so the kids are objects 3 and 6.
  EXPECT_NE(pdf.find("/Type /Pages /Count 2 /Kids [3 0 R 6 0 R ]"), std::string::npos);
  // The image is its dots' size (659 dots are 233.73 points) from the top.
  EXPECT_NE(pdf.find("q 432.000000 0 0 233.733990 0 0.266010 cm /Im0 Do Q"), std::string::npos);

  // Every cross-reference entry points at its object.
  const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  ASSERT_EQ(pdf.substr(xref, 5), "xref\n");
  for (int n = 1; n <= 8; ++n) {
    // The entry offset skips "xref\n" (5 bytes) and the 4-byte subsection header "0 9\n". Each
    // entry is 20 bytes, and entry 0 is the free one.
    const std::size_t at = std::stoul(pdf.substr(xref + 5 + 4 + 20 * static_cast<std::size_t>(n), 10));
    // "n 0 obj" is the digits of n plus six characters.
    EXPECT_EQ(pdf.substr(at, std::to_string(n).size() + 6), std::to_string(n) + " 0 obj") << n;
  }

  // The first image's stream inflates to the first raster's rows.
  std::smatch stream;
  // `regex_search` finds the earliest match, which is the first page's image stream.
  ASSERT_TRUE(std::regex_search(pdf, stream, std::regex(R"(/FlateDecode /Length (\d+) >>\nstream\n)")));
  const std::size_t from = static_cast<std::size_t>(stream.position(0) + stream.length(0));
  const std::size_t length = std::stoul(stream[1]);
  ASSERT_GT(length, 0u);
  std::string rows;
  for (int y = 0; y < first.height; ++y) {
    // Rows are packed one at a time, so each row pads to 153 bytes (1218 / 8 rounded up).
    const auto packed = packed_one_by_one(first.pixels.data() + static_cast<std::size_t>(y) * 1218, 1218);
    rows.append(packed.begin(), packed.end());
  }
  EXPECT_EQ(inflate(pdf.substr(from, length), rows.size()), rows);
}

TEST(RasterFiles, PdfNotFinishedIsRemoved) {
  TempDir dir;
  {
    PdfFile pdf(dir.file("t.pdf"), 6.0, 3.25, 203);
    // The file is destroyed without `finish()`, and that must remove it.
    ASSERT_TRUE(pdf.add_page(random_raster(16, 16, 5)).ok());
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.pdf")));
}

TEST(RasterFiles, PdfThatCannotBeWrittenSaysWhy) {
  TempDir dir;
  PdfFile nowhere(dir.file("none/t.pdf"), 6.0, 3.25, 203);
  // The constructor reports nothing, so the open failure shows up at the first page.
  expect_fault(nowhere.add_page(random_raster(16, 16, 6)), ErrorKind::cannot_open,
               "cannot write PDF '" + dir.file("none/t.pdf") + "': No such file or directory");

  PdfFile empty(dir.file("empty.pdf"), 6.0, 3.25, 203);
  // A zero-height page is refused, and finishing with no pages is a separate error.
  expect_fault(empty.add_page(random_raster(16, 0, 6)), ErrorKind::bad_value, "empty ticket, no page written");
  expect_fault(empty.finish(), ErrorKind::bad_value, "the job prints no ticket: nothing written");

  // The bytes may wait in the stream's buffer until the file is finished.
  PdfFile full(full_file(dir), 6.0, 3.25, 203);
  const Result<void> added = full.add_page(random_raster(16, 16, 6));
  // If adding the page already failed, that error is checked. Otherwise `finish()` must report the
  // failed write.
  expect_fault(added ? full.finish() : added, ErrorKind::write_failed,
               "cannot write PDF '" + dir.file("full") + "': No space left on device");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("full")));
}

}  // namespace
}  // namespace karvel::raster
