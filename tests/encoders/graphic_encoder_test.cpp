/*
 * Checks how graphic slots are encoded and previewed. The print text gets the slot's position
 * twice, any rotation, and the command loaded into form.graphics, while the ticket code gets
 * nothing from the slot. Slot codes come from the harness's copy-by-copy encoding, and whole jobs
 * come from paint_pass. A graphic sends no magnification, so the next text slot compares its
 * magnification with the one sent before the graphic. Each graphic preview block is sized from the
 * form's gwidth and gheight, with a pen of half the smaller side.
 */
#include "encoders/graphic_encoder.h"

#include <gtest/gtest.h>

#include "pass/paint_pass.h"
#include "slot_harness.h"

namespace karvel {
namespace {

// A stand-in for a 1078-byte file, with the bytes a real one has: NULs,
// angle brackets and bytes above 127.
std::string file_bytes() {
  std::string bytes(1078, '\0');
  // Multiplying by 7 and casting to char wraps modulo 256, which gives bytes above 127 (i = 20
  // gives 140) and NULs wherever i*7 is a multiple of 256, such as i = 256.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  bytes[0] = 'B';
  bytes[1] = 'M';
  // Embeds the same "<p>" text that closes each copy; the doubled print text checked below shows
  // it passes through untouched.
  bytes[100] = '<';
  bytes[101] = 'p';
  bytes[102] = '>';
  return bytes;
}

TEST(GraphicEncoder, PrintTextCarriesTheFileButTheTicketCodeNothing) {
  const std::string command = "<bmp><G1078>" + file_bytes();
  Form form = testing::form_with({{.font = "BMP", .row = 20, .column = 30}, {.msg = "A"}});
  form.graphics[0] = command;
  testing::EncodedPass pass = testing::encode_copy_by_copy(form);
  // The position appears as <RC> and again as <SP>, then the loaded command, whose G count matches
  // the 1078 bytes after it.
  EXPECT_EQ(pass.copies[0][0].copy_text, "<RC20,30><SP20,30>" + command);
  EXPECT_EQ(pass.copies[0][0].ticket_code, "");

  form.set_setting(Setting::copies, "2");
  PaintResult result = paint_pass(form);
  // Slot 1's text, then the sixteen untouched slots after it, each still giving a bare position
  // and scale-down. The ticket code holds this once per copy, with no graphic part and no <p>.
  const std::string rest = "<RC0,0><F2><SD1>A" + testing::repeat("<RC0,0><SD1>", 16);
  EXPECT_EQ(result.ticket_code, rest + rest);
  const std::string copy = "<RC20,30><SP20,30>" + command + rest + "<p>";
  EXPECT_EQ(result.print_info, copy + copy);
  EXPECT_EQ(result.ticket_code.find("<SP"), std::string::npos);
}

TEST(GraphicEncoder, SlotCodes) {
  struct Case {
    const char* name;
    std::vector<testing::SlotSpec> slots;
    std::string graphic;  // of the last slot
    std::string code;     // of the last slot
  };
  const Case cases[] = {
      {"nothing loaded", {{.font = "PCX", .row = 20, .column = 30}}, "", "<RC20,30><SP20,30>"},
      {"PCX loaded", {{.font = "PCX", .row = 1, .column = 2}}, "<pcx><G3>abc", "<RC1,2><SP1,2><pcx><G3>abc"},
      {"-90 after 0", {{.msg = "A"}, {.font = "BMP", .row = 20, .column = 30, .rot = "-90"}}, "",
       "<RC20,30><RL><SP20,30>"},
      {"never a magnification command",
       {{.font = "code39", .height = "9", .width = "4", .msg = "A"}, {.font = "BMP", .height = "3", .width = "3"}}, "",
       "<RC0,0><SP0,0>"},
      {"scale-down and message do not reach the code",
       {{.font = "BMP", .sd = "2", .msg = "/tmp/logo.bmp"}}, "", "<RC0,0><SP0,0>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with(c.slots);
    int last = static_cast<int>(c.slots.size()) - 1;
    form.graphics[static_cast<std::size_t>(last)] = c.graphic;
    testing::EncodedPass pass = testing::encode_copy_by_copy(form);
    EXPECT_EQ(pass.copies[0][static_cast<std::size_t>(last)].copy_text, c.code);
    EXPECT_EQ(pass.copies[0][static_cast<std::size_t>(last)].ticket_code, "");
  }
}

TEST(GraphicEncoder, TextAfterAGraphicComparesWithTheMagnificationBeforeIt) {
  Form form = testing::form_with({{.font = "code39", .width = "4", .msg = "A"}, {.font = "BMP"}, {.msg = "B"}});
  // The code39 slot left width 4 in force and the BMP sent nothing, so the text slot's own 1,1
  // differs and <HW1,1> is sent.
  EXPECT_EQ(testing::slot_code(form, 2), "<RC0,0><HW1,1><F2><SD1>B");
}

TEST(GraphicEncoder, EveryBlockTakesTheSizeOfTheLastImport) {
  Form form = testing::form_with({{.font = "BMP", .row = 100, .column = 200, .height = "2", .width = "3"},
                                  {.font = "PCX", .row = 10, .column = 20}});
  form.gwidth = 200;  // as left by the import of the second file
  form.gheight = 90;
  PaintResult result = paint_pass(form);
  ASSERT_EQ(result.preview.size(), 3u);
  struct Expected {
    double x, y, scale_x, scale_y;
  };
  // x scales the column and y the row by different factors (200 * 0.97 * 0.546… for the first
  // block). scale_x and scale_y follow the slot's typed width and height, and blank sizes give 1.
  const Expected expected[] = {{200 * 0.97 * 0.5462068965517242, 100 * 0.999 * 0.5462068965517242, 3, 2},
                               {20 * 0.97 * 0.5462068965517242, 10 * 0.999 * 0.5462068965517242, 1, 1}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& block = std::get<PreviewRect>(result.preview[i]);
    EXPECT_DOUBLE_EQ(block.x, expected[i].x);
    EXPECT_DOUBLE_EQ(block.y, expected[i].y);
    EXPECT_DOUBLE_EQ(block.width, 0.999 * 200 / 1.86);
    EXPECT_DOUBLE_EQ(block.height, 0.999 * 90 / 1.86);
    EXPECT_DOUBLE_EQ(block.pen_size, 0.999 * 45);  // half the smaller side
    EXPECT_EQ(block.colour, 0x008888u);
    EXPECT_EQ(block.transparency, 60);
    EXPECT_DOUBLE_EQ(block.scale_x, expected[i].scale_x);
    EXPECT_DOUBLE_EQ(block.scale_y, expected[i].scale_y);
  }
}

TEST(GraphicEncoder, PenIsHalfTheSmallerSideTruncated) {
  struct Case {
    std::int64_t width, height;
    double pen_units;
  };
  // Worked cases: 200x90 gives 90 / 2 = 45, 91x300 gives 45.5 truncated to 45, 7x7 gives 3, and
  // 0x0 gives 0.
  const Case cases[] = {{200, 90, 45}, {91, 300, 45}, {7, 7, 3}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Form form = testing::form_with({{.font = "BMP"}});
    // At 300 dpi both pen and width take the extra factor 0.6666666666666666, the same factor the
    // QR test uses for 300.
    form.set_setting(Setting::dpi, "300");
    form.gwidth = c.width;
    form.gheight = c.height;
    PaintResult result = paint_pass(form);
    const auto& block = std::get<PreviewRect>(result.preview.front());
    EXPECT_DOUBLE_EQ(block.pen_size, 0.6666666666666666 * 0.999 * c.pen_units);
    EXPECT_DOUBLE_EQ(block.width, 0.6666666666666666 * 0.999 * static_cast<double>(c.width) / 1.86);
  }
}

}  // namespace
}  // namespace karvel
