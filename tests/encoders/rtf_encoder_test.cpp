/*
 * Checks RTF slots. The code is the position, an <RTFn,height> piece and the message, with no
 * magnification or scale-down command, and the font piece repeats even after an identical one. The
 * slot leaves the earlier magnification in force for later resident fonts, but its scale-down
 * digit still counts as the last one sent. An empty height is printed as 1 and returned as a write
 * request instead of being written into the form. The preview picks a font family and style for
 * each kind.
 */
#include "encoders/rtf_encoder.h"

#include <gtest/gtest.h>

#include "pass/paint_pass.h"
#include "scenario.h"

namespace karvel {
namespace {

using testing::check_scenarios;

// In the scale-down case, slot C's blank digit is filled from the RTF slot's 3. In the last case,
// the unknown kind F99 prints the RTF4 piece again, followed by <SD1>.
TEST(RtfEncoder, FontCommandCarriesTheSize) {
  check_scenarios({
      {"example", {{.font = "RTF3", .row = 100, .column = 30, .height = "24", .msg = "Total"}},
       {"<RC100,30><RTF3,24>Total"}},
      {"two equal RTF1 slots both carry the font",
       {{.font = "RTF1", .height = "12", .msg = "A"}, {.font = "RTF1", .height = "12", .msg = "B"}},
       {"<RC0,0><RTF1,12>A", "<RC0,0><RTF1,12>B"}},
      {"no magnification or scale-down commands",
       {{.font = "RTF10", .height = "30", .width = "5", .sd = "2", .msg = "A"}},
       {"<RC0,0><RTF10,30>A"}},
      {"height 0 as typed", {{.font = "RTF1", .height = "0", .msg = "A"}}, {"<RC0,0><RTF1,0>A"}},
      {"rotation before the position", {{.font = "RTF2", .height = "9", .rot = "-90", .msg = "A"}},
       {"<RL><RC0,0><RTF2,9>A"}},
      {"resident font after an RTF slot keeps the magnification in force",
       {{.height = "2", .width = "2", .msg = "A"},
        {.font = "RTF1", .height = "12", .msg = "B"},
        {.height = "2", .width = "2", .msg = "C"}},
       {"<RC0,0><HW2,2><F2><SD1>A", "<RC0,0><RTF1,12>B", "<RC0,0><SD1>C"}},
      {"its scale-down digit still becomes the last scale-down command",
       {{.font = "RTF1", .height = "12", .sd = "3", .msg = "B"}, {.sd = "", .msg = "C"}},
       {"<RC0,0><RTF1,12>B", "<RC0,0><F2><SD3>C"}},
      {"a typed kind outside the list repeats the RTF font piece",
       {{.font = "RTF4", .height = "8", .msg = "A"}, {.font = "F99", .msg = "B"}},
       {"<RC0,0><RTF4,8>A", "<RC0,0><RTF4,8><SD1>B"}},
  });
}

TEST(RtfEncoder, EmptyHeightIsWrittenBackAsOne) {
  Form form = testing::form_with({{.font = "RTF5", .height = "", .msg = "A"}, {.font = "RTF5", .height = "", .msg = "B"}});
  form.set_setting(Setting::copies, "3");
  std::vector<FieldChange> changes;
  form.on_change([&changes](const FieldChange& c) { changes.push_back(c); });

  // The pass asks for the writes, once each however many copies, and leaves
  // the form alone.
  PaintResult result = paint_pass(form);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(form.slot(0).height, "");
  // Only one write per slot, even though the job has three copies.
  ASSERT_EQ(result.writes.size(), 2u);
  EXPECT_EQ(result.writes[0], (FieldWrite{0, SlotField::height, "1"}));
  EXPECT_EQ(result.writes[1], (FieldWrite{1, SlotField::height, "1"}));
  // The 33 characters are both slots' pieces with height 1, plus the next '<', so the same pass
  // already prints 1 before any write is applied.
  EXPECT_EQ(result.ticket_code.substr(0, 33), "<RC0,0><RTF5,1>A<RC0,0><RTF5,1>B<");

  // Applied, they are edits the window hears of; the next pass asks for none.
  apply_writes(form, result.writes);
  EXPECT_EQ(form.slot(0).height, "1");
  EXPECT_EQ(form.slot(1).height, "1");
  EXPECT_EQ(changes.size(), 2u);
  PaintResult again = paint_pass(form);
  EXPECT_TRUE(again.writes.empty());
  // Nothing is requested again, and the print text is unchanged because the first pass already
  // printed height 1.
  EXPECT_EQ(again.print_info, result.print_info);
}

TEST(RtfEncoder, PreviewFontsAndSizes) {
  struct Case {
    const char* kind;
    const char* font;
    bool bold;
    bool italic;
  };
  // Kinds 1–2, 3–6 and 7–10 map to three families; only kinds 8, 9 and 10 add bold, italic or
  // both.
  const Case cases[] = {
      {"RTF1", "comic sans MS", false, false}, {"RTF2", "comic sans MS", false, false},
      {"RTF3", "verdana", false, false},       {"RTF4", "verdana", false, false},
      {"RTF5", "verdana", false, false},       {"RTF6", "verdana", false, false},
      {"RTF7", "menlo", false, false},         {"RTF8", "menlo", true, false},
      {"RTF9", "menlo", false, true},          {"RTF10", "menlo", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Form form = testing::form_with({{.font = c.kind, .height = "24", .width = "7", .msg = "Total"}});
    PaintResult result = paint_pass(form);
    const PreviewText* t = testing::find_text(result.preview, "Total");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font, c.font);
    EXPECT_EQ(t->bold, c.bold);
    EXPECT_EQ(t->italic, c.italic);
    EXPECT_EQ(t->size, 24);
    EXPECT_DOUBLE_EQ(t->scale_x, 1.48);
    EXPECT_DOUBLE_EQ(t->scale_y, 1.36);
  }
}

TEST(RtfEncoder, PreviewSizeEdgeCases) {
  struct Case {
    const char* name;
    const char* height;
    const char* sd;
    int size;
    double scale_x;
    double scale_y;
  };
  // Scale-down 2 halves both scales (1.48 / 2 = 0.74, 1.36 / 2 = 0.68) but not the size, and a
  // height of 9.7 truncates to 9. The typed width 7 in the test above gives the same scales as
  // these blank widths, so width does not reach the scales.
  const Case cases[] = {
      {"scale-down 2 halves the glyphs", "24", "2", 24, 0.74, 0.68},
      {"fractional height truncated", "9.7", "1", 9, 1.48, 1.36},
      {"height 0", "0", "1", 0, 1.48, 1.36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with({{.font = "RTF3", .height = c.height, .sd = c.sd, .msg = "A"}});
    PaintResult result = paint_pass(form);
    const PreviewText* t = testing::find_text(result.preview, "A");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, c.size);
    EXPECT_DOUBLE_EQ(t->scale_x, c.scale_x);
    EXPECT_DOUBLE_EQ(t->scale_y, c.scale_y);
  }
}

}  // namespace
}  // namespace karvel
