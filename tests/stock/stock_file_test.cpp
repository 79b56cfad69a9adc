/*
 * Tests the stock file format. A two-section file reads into Stock values with defaults filled in,
 * and each stock written by stock_text reads back equal. Faults are reported with the line they
 * were found on, sizes of the input and of what is kept are bounded, and valid_inches takes only
 * the forms listed.
 */
#include "stock/stock_file.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel::stock {
namespace {

TEST(StockFile, ReadsEveryKeyAndWritesItBack) {
  // The second section uses CRLF line endings, so the reader must take both kinds.
  const std::string text =
      "# a comment\n"
      "[Gala ticket]\n"
      "length = 5.5\n"
      "width = 2\n"
      "resolution = 300\n"
      "sensing = black mark\n"
      "artwork = gala.png\n"
      "source = the venue's own\n"
      "keep-clear = 900,0,60,610 stub perforation\n"
      "keep-clear = 10,20,200,100 logo\n"
      "\n"
      "[Plain]\r\n"
      "length = 6.0\r\n"
      "width = 3.25\r\n";
  Result<std::vector<Stock>> read = read_stock_file(text);
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(read->size(), 2u);
  const Stock& gala = read->at(0);
  EXPECT_EQ(gala.name, "Gala ticket");
  EXPECT_EQ(gala.tlength, "5.5");
  EXPECT_EQ(gala.twidth, "2");
  EXPECT_EQ(gala.dpi, "300");
  EXPECT_EQ(gala.sensing, Sensing::black_mark);
  EXPECT_EQ(gala.artwork, "gala.png");
  EXPECT_EQ(gala.source, "the venue's own");
  ASSERT_EQ(gala.keep_clear.size(), 2u);
  // An area's four numbers come first, and the rest of the line, spaces included, is its name.
  EXPECT_EQ(gala.keep_clear[0], (KeepClearArea{"stub perforation", 900, 0, 60, 610}));
  // Plain sets no resolution or sensing, so it gets the defaults 200 and gap.
  EXPECT_EQ(read->at(1).dpi, "200");
  EXPECT_EQ(read->at(1).sensing, Sensing::gap);
  EXPECT_EQ(read->at(1).tlength, "6.0");

  for (const Stock& stock : *read) {
    // stock_text of one stock must read back as exactly one section equal to it.
    Result<std::vector<Stock>> again = read_stock_file(stock_text(stock));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 1u);
    EXPECT_EQ(again->front(), stock);
  }
}

TEST(StockFile, RefusesFaultsByLine) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t line;
  };
  const std::string head = "[A]\nlength = 5\nwidth = 2\n";
  // A section missing a size is reported at its header line, even when the fault only shows once
  // the next section starts or the file ends.
  const std::vector<Case> cases = {
      {"key before a section", "length = 5\n", 1},
      {"no length", "[A]\nwidth = 2\n[B]\nlength = 1\nwidth = 1\n", 1},
      {"no width at the end", "[A]\nlength = 2\n", 1},
      {"zero inches", "[A]\nlength = 0\nwidth = 2\n", 2},
      {"negative inches", "[A]\nlength = -5\nwidth = 2\n", 2},
      {"inches as words", "[A]\nlength = five\nwidth = 2\n", 2},
      {"too many decimals", "[A]\nlength = 5.12345\nwidth = 2\n", 2},
      {"three digits", "[A]\nlength = 100\nwidth = 2\n", 2},
      {"resolution", head + "resolution = 600\n", 4},
      {"sensing", head + "sensing = hole\n", 4},
      {"unknown key", head + "colour = red\n", 4},
      {"key twice", head + "width = 3\n", 4},
      {"name twice", head + head, 4},
      {"area without name", head + "keep-clear = 1,2,3,4\n", 4},
      {"area of no width", head + "keep-clear = 1,2,0,4 x\n", 4},
      {"area too far", head + "keep-clear = 1,2,3,100001 x\n", 4},
      {"area negative", head + "keep-clear = -1,2,3,4 x\n", 4},
      {"area three numbers", head + "keep-clear = 1,2,3 x\n", 4},
      {"unclosed section", "[A\n", 1},
      {"empty name", "[]\n", 1},
      {"control in value", head + "source = a\x01" "b\n", 4},
      {"not UTF-8", head + "source = \xff\xfe\n", 4},
      {"no equals", head + "just words\n", 4},
      {"long line", head + "source = " + std::string(5000, 'a') + "\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<std::vector<Stock>> read = read_stock_file(c.text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().line, c.line) << read.error().message;
  }
}

TEST(StockFile, BoundsWhatItKeeps) {
  std::string many;
  for (int i = 0; i <= 1000; ++i) many += "[S" + std::to_string(i) + "]\nlength = 1\nwidth = 1\n";
  Result<std::vector<Stock>> read = read_stock_file(many);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().line, 3001u);

  std::string areas = "[A]\nlength = 5\nwidth = 2\n";
  // Sixty-five areas in one stock must be refused.
  for (int i = 0; i <= 64; ++i) areas += "keep-clear = 1,1,1,1 a" + std::to_string(i) + "\n";
  EXPECT_FALSE(read_stock_file(areas));

  // A file of 1 MiB plus one byte is refused with the too_large kind.
  EXPECT_EQ(read_stock_file(std::string((1 << 20) + 1, '#')).error().kind, ErrorKind::too_large);
}

TEST(StockFile, InchesAsTheFieldsTakeThem) {
  for (const char* ok : {"5.5", "2", "3.25", "0.5", "99.9999", "10", "6.0"}) EXPECT_TRUE(valid_inches(ok)) << ok;
  // Refused forms include a bare leading or trailing dot, an exponent, a comma, a leading space,
  // five decimals, a three-digit whole part and zero.
  for (const char* bad : {"", "0", "0.0", ".5", "5.", "1e3", "100", "5,5", " 5", "5.12345", "-1"}) {
    EXPECT_FALSE(valid_inches(bad)) << bad;
  }
}

}  // namespace
}  // namespace karvel::stock
