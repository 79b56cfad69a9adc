/*
 * Checks the slot encoder's commands and the paint pass's preview of text slots. Each encoder case
 * writes its slots into a blank form in order and compares what each slot adds to its copy, read
 * through the harness that encodes copy after copy. The order of slots in a case matters: as the
 * expected strings show, a slot leaves out a font or magnification piece that the slot before it
 * already sent. The preview tests paint one slot and compare the drawn text item's font, style,
 * size, scales and anchor with fixed numbers.
 */
#include "encoders/slot_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pass/paint_pass.h"
#include "scenario.h"

namespace karvel {
namespace {

using testing::SlotSpec;

using testing::check_scenarios;

// The expected strings pin which pieces a slot leaves out. After an RTF1 slot, the next F2 slot
// sends neither <F2> nor anything that resets the font. After a barcode, the next text slot always
// sends <HW1,1>, even when the barcode's width was 1. A kind outside the encoder's list sends the
// last font piece again, or no font and no magnification when it is the first slot.
TEST(SlotEncoder, ResidentFontCommands) {
  // In the worked example, the third, empty slot sends <HW1,1> because WORLD left magnification at
  // 2,2. It sends no <F2>, because that font is still in force. Magnification texts go out as
  // typed, so "02" stays "02" and an empty width gives <HW2,>. An emptied scale-down repeats the
  // last one, or sends nothing when there was none before.
  check_scenarios({
      {"worked example",
       {{.row = 10, .column = 20, .msg = "HELLO"},
        {.row = 50, .column = 20, .height = "2", .width = "2", .msg = "WORLD"},
        {}},
       {"<RC10,20><F2><SD1>HELLO", "<RC50,20><HW2,2><SD1>WORLD", "<RC0,0><HW1,1><SD1>"}},
      {"consecutive F2 slots of equal size",
       {{.msg = "A"}, {.row = 30, .msg = "B"}},
       {"<RC0,0><F2><SD1>A", "<RC30,0><SD1>B"}},
      {"F2, F3, F2",
       {{.msg = "A"}, {.font = "F3", .msg = "B"}, {.msg = "C"}},
       {"<RC0,0><F2><SD1>A", "<RC0,0><F3><SD1>B", "<RC0,0><F2><SD1>C"}},
      {"F2, RTF1, F2",
       {{.msg = "A"}, {.font = "RTF1", .height = "12", .msg = "B"}, {.msg = "C"}},
       {"<RC0,0><F2><SD1>A", "<RC0,0><RTF1,12>B", "<RC0,0><SD1>C"}},
      {"text after a barcode sends its magnification again",
       {{.msg = "A"}, {.font = "code39", .height = "50", .width = "2", .msg = "B"}, {.msg = "C"}},
       {"<RC0,0><F2><SD1>A", "<RC0,0><X2><nP50>*B*", "<RC0,0><HW1,1><SD1>C"}},
      {"text after a barcode of width 1 still sends <HW1,1>",
       {{.font = "I25", .height = "50", .msg = "12"}, {.msg = "C"}},
       {"<RC0,0><X1><fP50>:12:", "<RC0,0><HW1,1><F2><SD1>C"}},
      {"magnification texts as typed",
       {{.height = "2", .width = "", .msg = "A"}, {.height = "02", .width = "3", .msg = "B"}},
       {"<RC0,0><HW2,><F2><SD1>A", "<RC0,0><HW02,3><SD1>B"}},
      {"scale-down 2", {{.sd = "2", .msg = "A"}}, {"<RC0,0><F2><SD2>A"}},
      {"emptied scale-down repeats the one before",
       {{.sd = "3", .msg = "A"}, {.sd = "", .msg = "B"}},
       {"<RC0,0><F2><SD3>A", "<RC0,0><SD3>B"}},
      {"empty scale-down with none before", {{.sd = "", .msg = "A"}}, {"<RC0,0><F2>A"}},
      {"empty message still sends its commands", {{.row = 5, .column = 6}}, {"<RC5,6><F2><SD1>"}},
      {"kind outside the list repeats the last font piece",
       {{.font = "F3", .msg = "A"}, {.font = "F99", .msg = "B"}, {.msg = "C"}},
       {"<RC0,0><F3><SD1>A", "<RC0,0><F3><SD1>B", "<RC0,0><F2><SD1>C"}},
      {"kind outside the list as the first slot",
       {{.font = "XYZ", .height = "2", .msg = "B"}},
       {"<RC0,0><SD1>B"}},
      {"F13 sends its characters above 127 unchanged",
       {{.font = "F13", .msg = "Caf\xC3\xA9"}},
       {"<RC0,0><F13><SD1>Caf\xC3\xA9"}},
  });
}

// Copy 1 must give the same texts as copy 0 even though copy 0 ended on F3 with no rotation piece
// pending. Each copy therefore starts from reset font, magnification and rotation, so slot 0 again
// sends <HW2,2><F2>.
TEST(SlotEncoder, SecondCopyResetsFontMagnificationAndRotation) {
  Form form = testing::form_with({{.height = "2", .width = "2", .msg = "A"},
                                  {.rot = "180", .msg = "B"},
                                  {.font = "F3", .msg = "C"}});
  form.set_setting(Setting::copies, "2");
  testing::EncodedPass pass = testing::encode_copy_by_copy(form);
  for (int copy = 0; copy < 2; ++copy) {
    // Tags any failure with the copy index.
    SCOPED_TRACE(copy);
    EXPECT_EQ(pass.copies[copy][0].copy_text, "<RC0,0><HW2,2><F2><SD1>A");
    EXPECT_EQ(pass.copies[copy][1].copy_text, "<RU><RC0,0><HW1,1><SD1>B");
    EXPECT_EQ(pass.copies[copy][2].copy_text, "<NR><RC0,0><F3><SD1>C");
  }
}

// Copy 1 and copy 2 follow a copy that ended on F2, yet each still sends <F2>, so the font is
// forgotten between copies. Magnification 1,1 is assumed at every copy's start, so <HW1,1> never
// appears.
TEST(SlotEncoder, FirstSlotOfEveryCopyAtSizeOneSendsOnlyItsFont) {
  Form form = testing::form_with({{.msg = "A"}});
  form.set_setting(Setting::copies, "3");
  testing::EncodedPass pass = testing::encode_copy_by_copy(form);
  for (int copy = 0; copy < 3; ++copy) EXPECT_EQ(pass.copies[copy][0].copy_text, "<RC0,0><F2><SD1>A");
}

// Each resident kind maps to a screen font, bold and italic flags, a point size, and a pair of
// stretch factors.
TEST(SlotPreview, ResidentFontsLookAsTheirTableSays) {
  struct Case {
    const char* kind;
    const char* font;
    bool bold;
    bool italic;
    int size;
    double x_factor;
    double y_factor;
  };
  const Case cases[] = {
      {"F2", "courier new", true, false, 7, 1.22, 1.4},  {"F3", "menlo", false, false, 12, 1.48, 1.36},
      {"F6", "menlo", false, false, 22, 1.34, 1.3},      {"F9", "menlo", false, false, 11, 1, 1},
      {"F10", "courier", true, false, 24, 1.021, 1},     {"F11", "courier new", false, true, 27, 0.84, 0.92},
      {"F12", "menlo", true, false, 39, 1.05, 1.2},      {"F13", "courier", false, false, 13, 1.35, 1.37},
  };
  // The drawn scales are the slot's width (3) and height (2) times the kind's factors. For
  // example, F2 gives scale_x 3 * 1.22 = 3.66 and scale_y 2 * 1.4 = 2.8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Form form = testing::form_with({{.font = c.kind, .row = 100, .column = 200, .height = "2", .width = "3", .msg = "T"}});
    PaintResult result = paint_pass(form);
    const PreviewText* t = testing::find_text(result.preview, "T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font, c.font);
    EXPECT_EQ(t->bold, c.bold);
    EXPECT_EQ(t->italic, c.italic);
    EXPECT_EQ(t->size, c.size);
    EXPECT_DOUBLE_EQ(t->scale_x, 3 * c.x_factor);
    EXPECT_DOUBLE_EQ(t->scale_y, 2 * c.y_factor);
    EXPECT_DOUBLE_EQ(t->rotation, 0.0);
    // The anchor lands at the dot position however the glyphs are scaled.
    EXPECT_DOUBLE_EQ(t->x * t->scale_x, 200 * 0.97 * 0.5462068965517242);
    EXPECT_DOUBLE_EQ(t->y * t->scale_y, 100 * 0.999 * 0.98 * 0.5462068965517242);
  }
}

// At -90 and +90 the height drives x and the width drives y, while 180 keeps height on y.
// Scale-down 2 halves both F2 factors. A kind outside the list draws at its plain width and
// height, here 3 and 2.
TEST(SlotPreview, ScalesFollowRotationAndScaleDown) {
  struct Case {
    const char* name;
    SlotSpec slot;
    double scale_x;
    double scale_y;
  };
  const Case cases[] = {
      {"-90 with height 3 width 1", {.height = "3", .width = "1", .rot = "-90", .msg = "T"}, 3 * 1.22, 1 * 1.4},
      {"+90 with height 4 width 1", {.height = "4", .width = "1", .rot = "+90", .msg = "T"}, 4 * 1.22, 1 * 1.4},
      {"180 keeps the axes", {.height = "3", .width = "1", .rot = "180", .msg = "T"}, 1 * 1.22, 3 * 1.4},
      {"scale-down 2 halves both", {.sd = "2", .msg = "T"}, 0.5 * 1.22, 0.5 * 1.4},
      {"empty scale-down leaves the size", {.sd = "", .msg = "T"}, 1.22, 1.4},
      {"kind outside the list takes the fields' scales", {.font = "XYZ", .height = "2", .width = "3", .msg = "T"}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with({c.slot});
    PaintResult result = paint_pass(form);
    const PreviewText* t = testing::find_text(result.preview, "T");
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->scale_x, c.scale_x);
    EXPECT_DOUBLE_EQ(t->scale_y, c.scale_y);
  }
}

TEST(SlotPreview, EncodingChangesThePreviewOnly) {
  for (const char* encoding : {"ANSI", "UTF8"}) {
    SCOPED_TRACE(encoding);
    // The message is "a" followed by two multi-byte characters, one of three bytes and one of
    // three bytes.
    Form form = testing::form_with({{.font = "F13", .msg = "a\xE2\x82\xAC\xE4\xBD\xA0"}});
    form.set_setting(Setting::encoding, encoding);
    PaintResult result = paint_pass(form);
    const std::string code = "<RC0,0><F13><SD1>a\xE2\x82\xAC\xE4\xBD\xA0";
    // The ticket code carries the message bytes unchanged under both settings.
    EXPECT_EQ(result.ticket_code.substr(0, code.size()), code);
    // std::get throws std::bad_variant_access if the first preview item is not a text.
    const auto& t = std::get<PreviewText>(result.preview.front());
    // Only the preview differs: ANSI keeps "a" and the next three bytes and puts '?' in place of
    // the last three.
    EXPECT_EQ(t.text, std::string(encoding) == "ANSI" ? "a\xE2\x82\xAC?" : "a\xE2\x82\xAC\xE4\xBD\xA0");
  }
}

TEST(SlotPreview, EmptyTextsDrawNothing) {
  Form form = testing::form_with({{.msg = "A"}});
  PaintResult result = paint_pass(form);
  // The blank form's other slots have empty messages and add no items.
  ASSERT_EQ(result.preview.size(), 2u);  // "A" and the outline
}

}  // namespace
}  // namespace karvel
