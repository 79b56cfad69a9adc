// The table of cases whose grades follow from the grading rules
// (docs/GRADING.md): each symbol printed at 203 dpi on the default ticket.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "grade/grade_scale.h"
#include "grade_test_support.h"

namespace karvel::grade::testing {
namespace {

struct Case {
  const char* name;
  std::string job;
  double growth;
  char letter;
  const char* limiting;  // the limiting parameter; "" for an A
};

void expect_grade(const SymbolGrade& g, char letter, const std::string& limiting) {
  EXPECT_EQ(g.letter(), letter) << describe(g);
  if (!limiting.empty()) {
    EXPECT_EQ(g.limiting_parameter().name, limiting) << describe(g);
  } else {
    EXPECT_EQ(g.summary(), g.symbology) << describe(g);
  }
}

class GradeTable : public ::testing::TestWithParam<Case> {};

TEST_P(GradeTable, GradesAsTheRulesPredict) {
  const Case& c = GetParam();
  const std::vector<SymbolGrade> grades = grades_of(c.job, c.growth);
  ASSERT_EQ(grades.size(), 1u);
  expect_grade(grades.front(), c.letter, c.limiting);
}

// At 203 dpi a dot is 0.125 mm: <X2> makes a 0.25 mm module, below GS1's
// 0.264 mm, <X3> 0.375 mm. The renderer's Code 39 has wide elements of
// twice the narrow: allowed only from a narrow element of 0.508 mm, so D
// at 0.25 mm. A 1-dot narrow space of Interleaved 2 of 5 keeps half a dot
// at growth +0.5: under the 0.8-dot aperture (6 samples of 1/8 dot) it
// shows a third ink, a modulation of 2/3, B; at +1 it is gone and nothing
// reads. Growth of 2 dots closes
// a QR's light module of 4 dots to 2, under the 3.2-dot aperture: single
// light modules read dark (F); of 6 dots to 4, modulation C; of 8 to 6, A.
const Case cases[] = {
    {"ean13_x2_below_gs1_x_dimension", "<RC100,100><X2><eP120>1J234567K890128L", 0, 'F', "X-dimension"},
    {"ean13_x3_within_gs1", "<RC100,100><X3><eP120>1J234567K890128L", 0, 'A', ""},
    {"upc_a_x3_within_gs1", "<RC100,100><X3><uP120>J123456K789012L", 0, 'A', ""},
    {"code128_clear", "<RC100,100><X2><oP80>^KARVEL-42^", 0, 'A', ""},
    {"code39_wide_twice_narrow", "<RC100,100><X2><nP80>*ABC*", 0, 'D', "wide/narrow ratio"},
    {"i25_one_dot_spaces_growth_0", "<RC100,100><X1><fP80>:12345678:", 0, 'A', ""},
    {"i25_one_dot_spaces_growth_half", "<RC100,100><X1><fP80>:12345678:", 0.5, 'B', "modulation"},
    {"i25_one_dot_spaces_growth_1", "<RC100,100><X1><fP80>:12345678:", 1, 'F', "decode"},
    {"qr4_growth_0", "<RC100,100><X1><QR4>{ABC123}", 0, 'A', ""},
    {"qr6_growth_0", "<RC100,100><X1><QR6>{ABC123}", 0, 'A', ""},
    {"qr8_growth_0", "<RC100,100><X1><QR8>{ABC123}", 0, 'A', ""},
    {"qr4_growth_2", "<RC100,100><X1><QR4>{ABC123}", 2, 'F', "modulation"},
    {"qr6_growth_2", "<RC100,100><X1><QR6>{ABC123}", 2, 'C', "modulation"},
    {"qr8_growth_2", "<RC100,100><X1><QR8>{ABC123}", 2, 'A', ""},
    {"code128_off_the_bottom_edge", "<RC600,100><X2><oP80>^KARVEL-42^", 0, 'F', "extent"},
    {"qr_off_the_right_edge", "<RC100,1150><X1><QR8>{ABC123}", 0, 'F', "decode"},
    {"code128_quarter_turn", "<RC100,300><X2><RR><oL80>^KARVEL-42^", 0, 'A', ""},
    {"code128_half_turn", "<RC100,400><X2><RU><oP80>^KARVEL-42^", 0, 'A', ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, GradeTable, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The rightmost dark dot of a text printed alone.
long right_edge_of(const std::string& text_job) {
  const Printed text = print(text_job);
  long right = -1;
  for (int y = 0; y < text.raster.height; ++y) {
    for (int x = 0; x < text.raster.width; ++x) {
      if (text.raster.black(x, y)) right = std::max<long>(right, x);
    }
  }
  return right;
}

TEST(GradeQuietZone, TextThreeDotsBeforeTheBarsCutsItThirtyDotsDoesNot) {
  const std::string text = "<RC110,20><F2>WXYZ";
  const long right = right_edge_of(text);
  ASSERT_GT(right, 20);
  struct Gap {
    long dots;
    char letter;
    const char* value;
  };
  // A Code 128 at <X2> asks for 10 modules, 20 dots.
  for (const Gap& gap : {Gap{3, 'F', "1.5 of 10 modules"}, Gap{30, 'A', "10 of 10 modules"}}) {
    const std::string job = text + "<RC100," + std::to_string(right + 1 + gap.dots) + "><X2><oP80>^KARVEL-42^";
    const std::vector<SymbolGrade> grades = grades_of(job);
    ASSERT_EQ(grades.size(), 1u);
    EXPECT_EQ(grades.front().letter(), gap.letter) << gap.dots << ": " << describe(grades.front());
    EXPECT_EQ(parameter(grades.front(), "quiet zone left").value, gap.value) << describe(grades.front());
  }
}

TEST(GradeQuietZone, ALineNamesTheModulesLeft) {
  // 16 clear dots of 20: 8 of 10 modules, a B.
  const std::string text = "<RC110,20><F2>WXYZ";
  const long right = right_edge_of(text);
  const std::string job = text + "<RC100," + std::to_string(right + 1 + 16) + "><X2><oP80>^KARVEL-42^";
  const std::vector<SymbolGrade> grades = grades_of(job);
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(grades.front().letter(), 'B') << describe(grades.front());
  EXPECT_EQ(grade_text(grades.front().grade), "3.0");
  EXPECT_EQ(grades.front().summary(), "quiet zone left 8 of 10 modules");
}

// The renderer's Code 39 redrawn with its wide elements three times the
// narrow one, as a printer with that ratio prints it.
Printed code39_with_wide_ratio(int ratio) {
  Printed printed = print("<RC100,100><X2><nP80>*ABC*");
  render::PlacedSymbol& symbol = printed.page.symbols.at(0);
  const double narrow = symbol.module_dots;
  std::vector<render::FilledRect> bars;
  for (std::size_t i = symbol.first_item; i < symbol.first_item + symbol.item_count; ++i) {
    bars.push_back(std::get<render::FilledRect>(printed.page.items[i]));
  }
  std::sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  const auto widened = [&](double w) { return w > 1.5 * narrow ? ratio * narrow : w; };
  double x = bars.front().x;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const double gap = i + 1 < bars.size() ? bars[i + 1].x - (bars[i].x + bars[i].width) : 0;
    bars[i].width = widened(bars[i].width);
    bars[i].x = x;
    x += bars[i].width + widened(gap);
  }
  for (std::size_t i = 0; i < bars.size(); ++i) printed.page.items[symbol.first_item + i] = bars[i];
  symbol.bounds.width = bars.back().x + bars.back().width - bars.front().x;
  printed.raster = raster::rasterise(printed.page);
  return printed;
}

TEST(GradeCode39, WideThreeTimesNarrowGradesA) {
  const std::vector<SymbolGrade> grades = grades_of(code39_with_wide_ratio(3));
  ASSERT_EQ(grades.size(), 1u);
  expect_grade(grades.front(), 'A', "");
  EXPECT_EQ(parameter(grades.front(), "wide/narrow ratio").value, "3.00");
  EXPECT_EQ(grades.front().decoded, "ABC");
}

}  // namespace
}  // namespace karvel::grade::testing
