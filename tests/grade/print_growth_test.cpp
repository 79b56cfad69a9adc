// The print growth model: edges move out by half the growth on a grid of
// 1/8 dot at the finest, along and across alike.

#include <gtest/gtest.h>

#include <string>

#include "grade/print_growth.h"
#include "grade/symbol_view.h"

namespace karvel::grade {
namespace {

// A local picture of one row, "#" dark and "." light, from u = 0.
LocalImage row_of(const std::string& dots) {
  SymbolFrame frame;
  frame.length = static_cast<int>(dots.size());
  frame.height = 1;
  LocalImage image(frame, {}, Cell::light);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    if (dots[i] == '#') image.set(static_cast<long>(i), 0, Cell::dark);
  }
  return image;
}

std::string text_of(const std::vector<std::uint8_t>& samples) {
  std::string out;
  for (std::uint8_t s : samples) out += s ? '#' : '.';
  return out;
}

TEST(PrintGrowth, SamplesPerDotAreTheCoarsestThatHoldHalfTheGrowth) {
  struct Row {
    double growth;
    int samples;
  };
  for (const Row& r : {Row{0, 1}, Row{2, 1}, Row{1, 2}, Row{-1, 2}, Row{0.5, 4}, Row{0.25, 8}, Row{0.3, 8}}) {
    EXPECT_EQ(samples_for_growth(r.growth), r.samples) << r.growth;
  }
}

TEST(PrintGrowth, ARowsEdgesMoveOutByHalfTheGrowth) {
  struct Row {
    const char* name;
    double growth;
    const char* grown;  // two samples a dot
  };
  const LocalImage image = row_of("..##..#.");
  for (const Row& r : {Row{"none", 0, "....####....##.."}, Row{"one dot", 1, "...######..####."},
                       Row{"minus one dot", -1, ".....##........."}, Row{"two dots closes the space", 2, "..##############"}}) {
    EXPECT_EQ(text_of(grown_row(image, 0, 0, 8, r.growth, 2)), r.grown) << r.name;
  }
}

TEST(PrintGrowth, ADotOutsideTheRowGrowsIntoIt) {
  const LocalImage image = row_of("#...");
  EXPECT_EQ(text_of(grown_row(image, 0, 1, 4, 2, 2)), "##....");
}

TEST(PrintGrowth, AreasGrowAcrossAsAlong) {
  SymbolFrame frame;
  frame.length = 3;
  frame.height = 3;
  LocalImage image(frame, {}, Cell::light);
  image.set(1, 1, Cell::dark);
  const GrownImage grown = grow(image, 1);  // half a dot each side: two samples a dot
  ASSERT_EQ(grown.scale, 2);
  std::string rows;
  for (int y = 0; y < grown.height; ++y) {
    for (int x = 0; x < grown.width; ++x) rows += grown.at(x, y) ? '#' : '.';
    rows += '|';
  }
  EXPECT_EQ(rows, "......|.####.|.####.|.####.|.####.|......|");
}

}  // namespace
}  // namespace karvel::grade
