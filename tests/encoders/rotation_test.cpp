/*
 * Checks when the rotation command is sent and what angle the preview gives text. A command goes
 * out only when a slot's angle differs from the last one recorded as sent, and an angle other than
 * 0, -90, +90 or 180 keeps the rotation already in force. Text puts the command before its
 * position, barcodes put it after their width command, and graphics put it between <RC> and <SP>.
 * A QR slot sends none but still records its angle as sent.
 */
#include "encoders/rotation.h"

#include <gtest/gtest.h>

#include "pass/paint_pass.h"
#include "scenario.h"

namespace karvel {
namespace {

using testing::check_scenarios;

// In the QR case, text slot B at 0 sends <NR> because the QR slot recorded -90 as sent, even
// though no <RL> reached the code. Barcodes also change the letter after the bar command with the
// angle, and a typed angle drops the letter.
TEST(Rotation, CommandIsSentOnlyWhenItChanges) {
  check_scenarios({
      {"first slot at 0 sends none", {{.msg = "A"}}, {"<RC0,0><F2><SD1>A"}},
      {"0, -90, -90, 0",
       {{.msg = "A"}, {.rot = "-90", .msg = "B"}, {.rot = "-90", .msg = "C"}, {.msg = "D"}},
       {"<RC0,0><F2><SD1>A", "<RL><RC0,0><SD1>B", "<RC0,0><SD1>C", "<NR><RC0,0><SD1>D"}},
      {"+90 and 180", {{.rot = "+90", .msg = "A"}, {.rot = "180", .msg = "B"}},
       {"<RR><RC0,0><F2><SD1>A", "<RU><RC0,0><SD1>B"}},
      {"a typed angle keeps the rotation in force",
       {{.rot = "-90", .msg = "A"}, {.rot = "45", .msg = "B"}, {.rot = "-90", .msg = "C"}},
       {"<RL><RC0,0><F2><SD1>A", "<RC0,0><SD1>B", "<RC0,0><SD1>C"}},
      {"quarter turn leaves the magnification command as typed",
       {{.height = "4", .width = "1", .rot = "+90", .msg = "A"}},
       {"<RR><RC0,0><HW4,1><F2><SD1>A"}},
      {"barcode at -90 after text at 0",
       {{.msg = "A"}, {.font = "I25", .height = "50", .width = "2", .rot = "-90", .msg = "123456"}},
       {"<RC0,0><F2><SD1>A", "<RC0,0><X2><RL><fL50>:123456:"}},
      {"barcode at 180 is upright", {{.font = "code39", .height = "50", .width = "2", .rot = "180", .msg = "AB"}},
       {"<RC0,0><X2><RU><nP50>*AB*"}},
      {"barcode at +90", {{.font = "code128", .height = "50", .width = "2", .rot = "+90", .msg = "AB"}},
       {"<RC0,0><X2><RR><oL50>^AB^"}},
      {"barcode at a typed angle has no orientation letter",
       {{.font = "I25", .height = "50", .width = "2", .rot = "45", .msg = "12"}},
       {"<RC0,0><X2><f50>:12:"}},
      {"QR at -90 between text slots at 0",
       {{.msg = "A"}, {.font = "QR4", .rot = "-90", .msg = "Q"}, {.msg = "B"}},
       {"<RC0,0><F2><SD1>A", "<RC0,0><X1><QR4>{Q}", "<NR><RC0,0><HW1,1><SD1>B"}},
      {"rotation chosen by a QR slot counts as sent",
       {{.font = "QR4", .rot = "-90", .msg = "Q"}, {.rot = "-90", .msg = "B"}},
       {"<RC0,0><X1><QR4>{Q}", "<RC0,0><HW1,1><F2><SD1>B"}},
  });
}

TEST(Rotation, TextShapeAngleIsNeverReset) {
  struct Case {
    const char* name;
    const char* first_rot;
    const char* second_rot;
    double angle;  // of the second slot's text
  };
  // Angles are radians built from 3.14159, so -90 is -1.570795. The last two cases show a typed 45
  // or a non-number keeping the first slot's angle.
  const Case cases[] = {
      {"0", "0", "0", 0.0},
      {"-90", "0", "-90", -1.570795},
      {"+90", "0", "+90", 1.570795},
      {"180", "0", "180", 3.14159},
      {"typed angle keeps -90", "-90", "45", -1.570795},
      {"typed angle keeps 180", "180", "x", 3.14159},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with({{.rot = c.first_rot, .msg = "A"}, {.rot = c.second_rot, .msg = "B"}});
    PaintResult result = paint_pass(form);
    const PreviewText* t = testing::find_text(result.preview, "B");
    ASSERT_NE(t, nullptr);
    // This uses EXPECT_EQ, not EXPECT_DOUBLE_EQ, so the angle must equal these literals exactly.
    EXPECT_EQ(t->rotation, c.angle);
  }
}

TEST(Rotation, GraphicSlotCarriesTheRotationBetweenItsPositions) {
  Form form = testing::form_with({{.msg = "A"}, {.font = "BMP", .row = 20, .column = 30, .rot = "-90"}});
  // Unlike a text slot, which puts the rotation first, the graphic puts <RL> after its first
  // position and before the second.
  EXPECT_EQ(testing::slot_code(form, 1), "<RC20,30><RL><SP20,30>");
}

}  // namespace
}  // namespace karvel
