// Where things print: text at its slot's row and column, pictures pixel
// for pixel at "<SP>", graphic bytes that look like tags left alone.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "render/job_renderer.h"
#include "raster/page_raster.h"
#include "test_pictures.h"

namespace karvel::render {
namespace {

using raster::PageRaster;
using raster::rasterise;

using testing::BmpLayout;
using testing::make_bmp;
using testing::make_pcx;
using testing::Pattern;

struct TextCase {
  const char* name;
  std::string commands;  // before the position and text
  int row, column;
};

// Test names show the case's name, not its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

const TextCase text_cases[] = {
    {"f2_upright", "<F2><SD1>", 100, 200},
    {"f12_magnified", "<HW2,3><F12><SD1>", 40, 30},
    {"f3_scaled_down", "<F3><SD2>", 300, 600},
    {"f6_clockwise", "<RR><F6><SD1>", 200, 600},
    {"f9_half", "<RU><F9><SD1>", 400, 900},
    {"f10_counter", "<RL><F10><SD1>", 500, 300},
    {"scalable", "<RTF3,24>", 250, 250},
    {"unknown_font", "<F5>", 120, 80},
};

class TextPlacement : public ::testing::TestWithParam<TextCase> {};

// The dot nearest the slot's point lies within one character cell of it.
TEST_P(TextPlacement, FirstDotWithinOneCell) {
  const TextCase& c = GetParam();
  const std::string job = c.commands + "<RC" + std::to_string(c.row) + "," + std::to_string(c.column) + ">HELLO<p>";
  const RenderResult result = render_job(job);
  ASSERT_EQ(result.pages.size(), 1u);
  const Page& page = result.pages[0];
  const auto& run = std::get<TextRun>(page.items.at(0));
  const PageRaster raster = rasterise(page);
  double nearest = std::numeric_limits<double>::infinity();
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (raster.black(x, y)) nearest = std::min(nearest, std::hypot(x - c.column, y - c.row));
    }
  }
  EXPECT_LE(nearest, std::max(run.cell_width, run.cell_height)) << job;
  EXPECT_EQ(run.text, "HELLO");
  EXPECT_EQ(run.characters, 5u);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextPlacement, ::testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextPlacement, MagnificationAndScaleDownSizeTheCell) {
  const RenderResult plain = render_job("<F3>A<p>");
  const RenderResult big = render_job("<F3><HW2,3>A<p>");
  const RenderResult halved = render_job("<F3><HW2,3><SD2>A<p>");
  const auto& p = std::get<TextRun>(plain.pages[0].items[0]);
  const auto& b = std::get<TextRun>(big.pages[0].items[0]);
  const auto& h = std::get<TextRun>(halved.pages[0].items[0]);
  EXPECT_DOUBLE_EQ(b.cell_height, 2 * p.cell_height);
  EXPECT_DOUBLE_EQ(b.cell_width, 3 * p.cell_width);
  EXPECT_DOUBLE_EQ(h.cell_height, p.cell_height);
  EXPECT_DOUBLE_EQ(h.cell_width, 1.5 * p.cell_width);
}

TEST(TextPlacement, RotationAndMagnificationReturnToStartAfterEachTicket) {
  const RenderResult result = render_job("<RR><HW2,2>A<p>B<p>");
  ASSERT_EQ(result.pages.size(), 2u);
  const auto& first = std::get<TextRun>(result.pages[0].items[0]);
  const auto& second = std::get<TextRun>(result.pages[1].items[0]);
  EXPECT_EQ(first.turn, Turn::clockwise);
  EXPECT_EQ(second.turn, Turn::none);
  EXPECT_DOUBLE_EQ(second.scale_x, 1);
}

TEST(TextPlacement, FollowingTextGoesOnWhereTheLastEnded) {
  const RenderResult result = render_job("<RC10,20>AB<ZZ>CD<p>");
  const auto& first = std::get<TextRun>(result.pages[0].items[0]);
  const auto& second = std::get<TextRun>(result.pages[0].items[1]);
  EXPECT_DOUBLE_EQ(second.x, 20 + 2 * first.cell_width);
  EXPECT_DOUBLE_EQ(second.y, 10);
}

const Pattern picture = {
    "#..#..###....",
    ".##..#...#..#",
    "#.#.#.#.#.#.#",
    ".............",
    "######.######",
    "#...........#",
    "..#.......#..",
};

// Every dot of the page is black exactly where the picture is dark.
void expect_picture_at(const Page& page, const Pattern& p, int row, int column) {
  const PageRaster raster = rasterise(page);
  int mismatches = 0;
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      const int u = x - column, v = y - row;
      const bool inside = u >= 0 && v >= 0 && v < static_cast<int>(p.size()) && u < static_cast<int>(p[0].size());
      const bool dark = inside && p[static_cast<std::size_t>(v)][static_cast<std::size_t>(u)] == '#';
      if (raster.black(x, y) != dark) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

struct PictureCase {
  const char* name;
  std::string format;
  std::string file;
};

// Test names show the case's name, not its bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

const PictureCase picture_cases[] = {
    {"bmp1_bottom_up", "bmp", make_bmp(picture, 1, BmpLayout::bottom_up)},
    {"bmp4_top_down", "bmp", make_bmp(picture, 4, BmpLayout::top_down)},
    {"bmp8_bottom_up", "bmp", make_bmp(picture, 8, BmpLayout::bottom_up, 0x202020)},
    {"bmp24_top_down", "bmp", make_bmp(picture, 24, BmpLayout::top_down)},
    {"pcx1", "pcx", make_pcx(picture, 1)},
    {"pcx8", "pcx", make_pcx(picture, 8)},
};

class PicturePlacement : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PicturePlacement, PixelExactAtGraphicPosition) {
  const PictureCase& c = GetParam();
  const std::string job = "<RC20,30><SP20,30><" + c.format + "><G" + std::to_string(c.file.size()) + ">" + c.file + "<p>";
  const RenderResult result = render_job(job);
  for (const Finding& f : result.findings) ADD_FAILURE() << f.offset << ": " << f.message;
  ASSERT_EQ(result.pages.size(), 1u);
  expect_picture_at(result.pages[0], picture, 20, 30);
}

INSTANTIATE_TEST_SUITE_P(Formats, PicturePlacement, ::testing::ValuesIn(picture_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PicturePlacement, BytesThatLookLikeTagsStayInThePicture) {
  // Dark pixels whose colour bytes read "<p>", "<RC" and "<G9>".
  std::string file = make_bmp(picture, 24, BmpLayout::bottom_up, 0x3E703C);
  file += "<p><RC1,1><G9>";  // trailing bytes after the pixels belong to the file too
  const std::string job = "<SP5,7><bmp><G" + std::to_string(file.size()) + ">" + file + "<p>";
  ASSERT_NE(job.find("<p>", 20), job.size() - 3);
  const RenderResult result = render_job(job);
  EXPECT_TRUE(result.findings.empty());
  ASSERT_EQ(result.pages.size(), 1u);
  ASSERT_EQ(result.pages[0].items.size(), 1u);
  expect_picture_at(result.pages[0], picture, 5, 7);
}

TEST(PicturePlacement, TurnedPictureStaysAboutItsAnchor) {
  const std::string file = make_bmp({"##.", "..."}, 1, BmpLayout::bottom_up);
  const std::string graphic = "<bmp><G" + std::to_string(file.size()) + ">" + file;
  // Clockwise, the picture's first row runs down the page from the
  // anchor, one dot to its left.
  const RenderResult result = render_job("<RR><SP50,60>" + graphic + "<p>");
  const PageRaster raster = rasterise(result.pages.at(0));
  EXPECT_TRUE(raster.black(59, 50));
  EXPECT_TRUE(raster.black(59, 51));
  EXPECT_FALSE(raster.black(59, 52));
  EXPECT_FALSE(raster.black(58, 50));
}

TEST(PicturePlacement, UndecodableGraphicIsAnOutlinedBoxAndAFinding) {
  const RenderResult result = render_job("<SP10,10><bmp><G4>BMxx<p>");
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].offset, 14u);
  ASSERT_EQ(result.pages.at(0).items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<OutlineBox>(result.pages[0].items[0]));
}

TEST(PagePlacement, PageIsTheTicketAtItsResolution) {
  const RenderResult at_203 = render_job("<p>", {203, 6.0, 3.25});
  const RenderResult at_305 = render_job("<p>", {305, 6.0, 3.25});
  EXPECT_EQ(at_203.pages.at(0).width, 1218);
  EXPECT_EQ(at_203.pages.at(0).height, 659);
  EXPECT_EQ(at_305.pages.at(0).width, 1830);
  EXPECT_EQ(at_305.pages.at(0).height, 991);
}

TEST(PagePlacement, PrintBeyondTheEdgeIsClippedAndReported) {
  const std::string job = "<RC650,1200><X3><nP50>*EDGE*<p><RC10,1210>LONG TEXT<p>";
  const RenderResult result = render_job(job);
  ASSERT_EQ(result.findings.size(), 2u);
  EXPECT_EQ(result.findings[0].offset, job.find("<nP50>"));
  EXPECT_EQ(result.findings[1].offset, job.find("LONG"));
  for (const PageItem& item : result.pages.at(0).items) {
    const auto& bar = std::get<FilledRect>(item);
    EXPECT_LE(bar.x + bar.width, 1218);
    EXPECT_LE(bar.y + bar.height, 659);
  }
}

// A symbol's anchor is the point in force when its command drew it,
// whatever its turn and however long its data: what a slot's symbol keeps
// from one copy to the next while a serial number lengthens it.
TEST(SymbolPlacement, AnchorIsThePointInForceWhateverTheTurnAndLength) {
  const char* turns[] = {"<NR>", "<RR>", "<RU>", "<RL>"};
  const char* symbols[] = {"<X2><nP30>*1*",  "<X2><nP30>*123456*", "<X2><nL30>*12*",
                           "<X1><oP30>^99^", "<X1><oP30>^100^",    "<X1><QR4>{K1}", "<X1><QR4>{K123456789012}"};
  for (const char* turn : turns) {
    for (const char* symbol : symbols) {
      const std::string job = std::string("<RC300,400>") + turn + symbol + "<p>";
      const RenderResult result = render_job(job);
      ASSERT_EQ(result.pages.at(0).symbols.size(), 1u) << job;
      const PlacedSymbol& placed = result.pages[0].symbols[0];
      EXPECT_EQ(placed.anchor_x, 400) << job;
      EXPECT_EQ(placed.anchor_y, 300) << job;
    }
  }
}

TEST(PagePlacement, TextAfterTheLastTicketIsAnUnclosedPage) {
  const RenderResult result = render_job("<RC1,1>A<p><RC1,1>B");
  ASSERT_EQ(result.pages.size(), 2u);
  EXPECT_TRUE(result.pages[0].closed);
  EXPECT_FALSE(result.pages[1].closed);
  ASSERT_EQ(result.findings.size(), 1u);
}

}  // namespace
}  // namespace karvel::render

namespace karvel::render {
namespace {

// A QR slot's code never carries its rotation, yet the encoders count the
// rotation as sent: the printer keeps the one an earlier slot left, for the
// QR symbol and for a following text slot alike.
TEST(RotationInForce, OutlivesAQrSlot) {
  const RenderResult result = render_job("<RL><RC100,100>A<RC200,200><X1><QR4>{A}<RC300,300><HW1,1>B<p>");
  const Page& page = result.pages.at(0);
  const auto& last = std::get<TextRun>(page.items.back());
  EXPECT_EQ(last.text, "B");
  EXPECT_EQ(last.turn, Turn::counter_clockwise);
  const auto& module = std::get<FilledRect>(page.items.at(1));
  EXPECT_LE(module.y + module.height, 200);  // turned up from its anchor
}

}  // namespace
}  // namespace karvel::render
