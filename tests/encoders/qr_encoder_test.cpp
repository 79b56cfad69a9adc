/*
 * Checks the QR encoder. Its code is the position, a width command, the variant tag and the
 * message in braces. It never sends a height, rotation or scale-down command, and it leaves out
 * the width command when the width equals the one last sent. The preview block's side grows with
 * the variant and shrinks at 300 dpi, and the slot's magnifications set its scales.
 */
#include "encoders/qr_encoder.h"

#include <gtest/gtest.h>

#include "pass/paint_pass.h"
#include "scenario.h"

namespace karvel {
namespace {

using testing::check_scenarios;

// In the rotation case, the text slot at 180 after the QR slot sends no rotation command. It does
// send <HW1,1>, because the QR slot's <X1> is the last magnification.
TEST(QrEncoder, CodeCarriesWidthVariantAndBracedData) {
  check_scenarios({
      {"example", {{.font = "QR6", .row = 300, .column = 150, .width = "3", .msg = "ABC123"}},
       {"<RC300,150><X3><QR6>{ABC123}"}},
      {"no rotation command and no height",
       {{.font = "QR8", .height = "50", .rot = "180", .msg = "A"}, {.rot = "180", .msg = "B"}},
       {"<RC0,0><X1><QR8>{A}", "<RC0,0><HW1,1><F2><SD1>B"}},
      {"two QR slots of equal width",
       {{.font = "QR4", .width = "2", .msg = "A"}, {.font = "QR8", .width = "2", .msg = "B"}},
       {"<RC0,0><X2><QR4>{A}", "<RC0,0><QR8>{B}"}},
      {"empty message", {{.font = "QR4"}}, {"<RC0,0><X1><QR4>{}"}},
      {"no scale-down command", {{.font = "QR4", .sd = "2", .msg = "A"}}, {"<RC0,0><X1><QR4>{A}"}},
      {"serial number inside the braces", {{.font = "QR4", .msg = "0042~"}}, {"<RC0,0><X1><QR4>{42}"}},
  });
}

TEST(QrEncoder, PreviewBlockSizedByVariantAndResolution) {
  struct Case {
    const char* name;
    const char* kind;
    const char* dpi;
    double scale;
    double size_factor;
    double module_factor;
    double pen_units;
  };
  const Case cases[] = {
      {"QR4 at 200", "QR4", "200", 0.5462068965517242, 1, 1, 30},
      {"QR6 at 200", "QR6", "200", 0.5462068965517242, 1, 1.5, 30},
      {"QR8 at 200", "QR8", "200", 0.5462068965517242, 1, 2, 60},
      {"QR8 at 300", "QR8", "300", 0.3635409836065574, 0.6666666666666666, 2, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with({{.font = c.kind, .row = 300, .column = 150, .height = "2", .width = "3", .msg = "A"}});
    form.set_setting(Setting::dpi, c.dpi);
    form.set_row(0, 300);  // the resolution rule may have moved nothing, but be sure
    PaintResult result = paint_pass(form);
    ASSERT_EQ(result.preview.size(), 2u);  // the block and the outline
    const auto& block = std::get<PreviewRect>(result.preview.front());
    // Worked: QR8 at 300 gives 0.6666666666666666 * 0.999 * 180 * 2 = 239.76, so width and height
    // are 239.76 / 1.86, about 128.9.
    double side = c.size_factor * 0.999 * 180 * c.module_factor;
    EXPECT_DOUBLE_EQ(block.x, 150 * 0.97 * c.scale);
    EXPECT_DOUBLE_EQ(block.y, 300 * 0.999 * c.scale);
    EXPECT_DOUBLE_EQ(block.width, side / 1.86);
    EXPECT_DOUBLE_EQ(block.height, side / 1.86);
    EXPECT_DOUBLE_EQ(block.pen_size, c.size_factor * 0.999 * c.pen_units);
    EXPECT_EQ(block.colour, 0x000000u);
    EXPECT_EQ(block.transparency, 6);
    // Drawn while the surface still holds the slot's magnifications.
    EXPECT_DOUBLE_EQ(block.scale_x, 3);
    EXPECT_DOUBLE_EQ(block.scale_y, 2);
  }
}

TEST(QrEncoder, ExampleBlockSide) {
  Form form = testing::form_with({{.font = "QR6", .row = 300, .column = 150, .width = "3", .msg = "ABC123"}});
  PaintResult result = paint_pass(form);
  // At the default resolution the factor is 1: 0.999 * 180 * 1.5 = 269.73, and 269.73 / 1.86 is
  // about 145.02, inside the 0.05 tolerance.
  EXPECT_NEAR(std::get<PreviewRect>(result.preview.front()).width, 145.0, 0.05);
}

}  // namespace
}  // namespace karvel
