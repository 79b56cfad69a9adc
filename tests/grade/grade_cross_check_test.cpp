// The grades against a reader: on a seeded random set of symbols and print
// growths, every symbol graded D or better must read with ZXing from the
// whole grown print around it (read here in two dimensions, turned any
// way, not through the grader's scan lines). How often the two disagree is
// printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "grade/print_growth.h"
#include "grade/symbol_view.h"
#include "grade_test_support.h"
#include "symbol_reader.h"

namespace karvel::grade::testing {
namespace {

// The length is drawn first, inclusive of both least and most, then each character is picked
// uniformly; alphabet must hold at least one character.
std::string random_text(std::mt19937& random, const std::string& alphabet, int least, int most) {
  std::uniform_int_distribution<int> length(least, most), pick(0, static_cast<int>(alphabet.size()) - 1);
  std::string out;
  for (int n = length(random); n > 0; --n) out += alphabet[static_cast<std::size_t>(pick(random))];
  return out;
}

// A random symbol's print text, and the format a reader reads it as.
struct RandomSymbol {
  std::string job;
  ZXing::BarcodeFormat format;
};

// The draws are made in a fixed order: turn, magnification, bar height, then kind, then the kind's
// text. With the fixed seed, reordering them changes which symbols the test checks.
RandomSymbol random_symbol(std::mt19937& random) {
  const std::string digits = "0123456789";
  std::uniform_int_distribution<int> kind(0, 5), x(1, 3), height(50, 120), turn(0, 3);
  const std::string position = "<RC150,150>";
  const std::string rotation = std::array<const char*, 4>{"", "<RR>", "<RU>", "<RL>"}[static_cast<std::size_t>(turn(random))];
  const std::string magnify = "<X" + std::to_string(x(random)) + ">";
  const std::string bars = std::to_string(height(random));
  // Quarter turns take the 'L' form of the bar command and the upright and half turns the 'P'
  // form, as the grade table's quarter-turn case does.
  const char letter = rotation == "<RR>" || rotation == "<RL>" ? 'L' : 'P';
  switch (kind(random)) {
    case 0: {
      // Twelve digits are split as one before J, six between J and K and five before L.
      const std::string d = random_text(random, digits, 12, 12);
      return {position + rotation + magnify + "<e" + letter + bars + ">" + d.substr(0, 1) + "J" + d.substr(1, 6) + "K" +
                  d.substr(7) + "L",
              ZXing::BarcodeFormat::EAN13};
    }
    case 1: {
      // Eleven digits are split as six between J and K and five before L.
      const std::string d = random_text(random, digits, 11, 11);
      return {position + rotation + magnify + "<u" + letter + bars + ">J" + d.substr(0, 6) + "K" + d.substr(6) + "L",
              ZXing::BarcodeFormat::UPCA};
    }
    case 2:
      return {position + rotation + magnify + "<n" + letter + bars + ">*" +
                  random_text(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. $/+%", 1, 8) + "*",
              ZXing::BarcodeFormat::Code39};
    case 3:
      return {position + rotation + magnify + "<o" + letter + bars + ">^" +
                  random_text(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./:", 1, 12) + "^",
              ZXing::BarcodeFormat::Code128};
    case 4:
      // Two runs of 3 to 6 digits are joined, so the data is 6 to 12 digits long, odd lengths
      // included.
      return {position + rotation + magnify + "<f" + letter + bars + ">:" + random_text(random, digits, 3, 6) +
                  random_text(random, digits, 3, 6) + ":",
              ZXing::BarcodeFormat::ITF};
    default: {
      std::uniform_int_distribution<int> module(0, 2);
      // QR is always placed at <X1>, and its module size comes from one of three QR commands
      // instead.
      const char* qr = std::array<const char*, 3>{"<QR4>", "<QR6>", "<QR8>"}[static_cast<std::size_t>(module(random))];
      return {position + rotation + "<X1>" + qr + "{" +
                  random_text(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ", 1, 40) + "}",
              ZXing::BarcodeFormat::QRCode};
    }
  }
}

// The grown print around the symbol as the page shows it (not turned back),
// grey at two pixels a dot.
std::vector<std::uint8_t> grown_print(const Printed& printed, double growth, int& width, int& height) {
  render::PlacedSymbol upright = printed.page.symbols.at(0);
  // Clearing the turn keeps the frame on the page's axes, so a turned symbol is cut out as printed
  // and the reader must find it in any orientation.
  upright.turn = render::Turn::none;
  const SymbolFrame frame = frame_of(upright);
  // The margin is 16 modules plus 8 dots on every side; a 3-dot module gives 56 dots.
  const int margin = 16 * upright.module_dots + 8;
  const LocalImage view = printed_view(printed.raster, frame, {margin, margin, margin, margin});
  const GrownImage grown = grow(view, growth, 2);
  // Each output pixel averages step × step grown samples so the image has two pixels per dot; a
  // scale of 4 gives step 2, a scale of 2 gives step 1.
  const int step = grown.scale / 2;
  width = grown.width / step;
  height = grown.height / step;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int dark = 0;
      for (int b = 0; b < step; ++b) {
        for (int a = 0; a < step; ++a) dark += grown.at(x * step + a, y * step + b);
      }
      grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(255 - 255 * dark / (step * step));
    }
  }
  return grey;
}

TEST(GradeCrossCheck, EverySymbolGradedDOrBetterReadsFromTheGrownPrint) {
  std::mt19937 random(20261214);
  const double growths[] = {-0.5, 0, 0.5, 1};
  std::uniform_int_distribution<int> pick_growth(0, 3);
  int graded_readable = 0, graded_unreadable = 0, readable_but_failed = 0, unreadable_and_failed = 0;
  // More with GRADE_CROSS_CHECK_SYMBOLS=N.
  const char* asked = std::getenv("GRADE_CROSS_CHECK_SYMBOLS");
  // A value that is not a number reads as 0 and is raised to 1.
  const int symbols = asked != nullptr ? std::max(1, std::atoi(asked)) : 48;
  for (int n = 0; n < symbols; ++n) {
    const RandomSymbol symbol = random_symbol(random);
    const std::string& job = symbol.job;
    const double growth = growths[pick_growth(random)];
    const Printed printed = print(job);
    // More or fewer than one symbol stops the whole test, since every later step reads symbol 0.
    ASSERT_EQ(printed.page.symbols.size(), 1u) << job;
    const std::vector<SymbolGrade> grades = grades_of(printed, growth);
    const SymbolGrade& g = grades.at(0);
    int width = 0, height = 0;
    const std::vector<std::uint8_t> grey = grown_print(printed, growth, width, height);
    // The grey rows are packed, so the stride equals the width.
    const bool reads = render::testing::read_symbol({grey.data(), width, height, width}, symbol.format).has_value();
    // Any letter but F counts as D or better.
    const bool passes = g.letter() != 'F';
    if (passes && reads) ++graded_readable;
    if (passes && !reads) ++graded_unreadable;
    if (!passes && reads) ++readable_but_failed;
    if (!passes && !reads) ++unreadable_and_failed;
    if (!passes && std::getenv("GRADE_CROSS_CHECK_VERBOSE") != nullptr) {
      std::printf("F%s: %s at growth %g: %s\n", reads ? ", read" : "", job.c_str(), growth, g.summary().c_str());
    }
    // Only a pass that ZXing cannot read fails the test; an F that still reads is counted and
    // printed, not failed.
    EXPECT_TRUE(!passes || reads) << job << " at growth " << growth << ": " << describe(g);
  }
  std::printf("cross-check of %d symbols: graded D or better and read %d, graded D or better but not read %d, "
              "graded F but read %d, graded F and not read %d\n",
              symbols, graded_readable, graded_unreadable, readable_but_failed, unreadable_and_failed);
}

}  // namespace
}  // namespace karvel::grade::testing
