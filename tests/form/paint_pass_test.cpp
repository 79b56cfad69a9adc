/*
 * Checks paint_pass, which turns a Form into ticket code, a print string, preview items and an
 * address colour. The tests build a form whose only message is HELLO at row 10, column 20. They
 * then vary copies, sd, dpi, update and the connection state passed as the second argument. Every
 * encoded slot adds a position and an sd command, so blank slots appear as repeated "<RC0,0><SD1>"
 * in the expected strings.
 */
#include "form/paint_pass.h"

#include <gtest/gtest.h>

#include "form/startup_defaults.h"

namespace karvel {
namespace {

// Concatenates text the given number of times; a count of 0 or less gives an empty string.
std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The design-time form with its slot limits: every slot F2, "1", "1", "1", "0".
Form blank_form() {
  Form form;
  apply_startup_limits(form);
  return form;
}

Form hello_form(std::string copies) {
  Form form = blank_form();
  form.set_row(0, 10);
  form.set_column(0, 20);
  form.set_text(SlotField::msg, 0, "HELLO");
  form.set_setting(Setting::copies, std::move(copies));
  return form;
}

TEST(PaintPass, OneCopyOfTheWorkedExample) {
  Form form = hello_form("1");
  PaintResult result = paint_pass(form);
  // Slot 0 plus 17 blank slots make 18 encoded slots per copy. print_info is the same code with
  // "<p>" after each copy.
  std::string expected = "<RC10,20><F2><SD1>HELLO" + repeat("<RC0,0><SD1>", 17);
  EXPECT_EQ(result.ticket_code, expected);
  EXPECT_EQ(result.print_info, expected + "<p>");
}

TEST(PaintPass, TwoCopiesRepeatTheFontCommand) {
  Form form = hello_form("2");
  PaintResult result = paint_pass(form);
  // Each copy starts again at slot 0 and sends its font command again, so the copies are
  // identical.
  std::string copy = "<RC10,20><F2><SD1>HELLO" + repeat("<RC0,0><SD1>", 17);
  EXPECT_EQ(result.ticket_code, copy + copy);
  EXPECT_EQ(result.print_info, copy + "<p>" + copy + "<p>");
}

TEST(PaintPass, CopiesAreTheWholePartOfTheValue) {
  struct Case {
    const char* copies;
    int expected;
  };
  const Case cases[] = {{"0", 0},    {"", 0},      {"-1", 0},  {"abc", 0},       {"2.7", 2},
                        {"1", 1},    {" 3", 3},    {"3x", 3},  {"1e999", max_copies}, {"0.99", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    EXPECT_EQ(copy_count(c.copies), c.expected);
    Form form = hello_form(c.copies);
    // Counts above 100 are checked through copy_count only and are not painted.
    if (c.expected > 100) continue;
    PaintResult result = paint_pass(form);
    // Each copy prints 23 characters for the HELLO slot, 12 for each of the 17 blank slots and 3
    // for "<p>", which is 230 per copy.
    EXPECT_EQ(result.print_info.size(), c.expected * (23 + 17 * 12 + 3));
    // The outline is drawn whatever the copies.
    ASSERT_FALSE(result.preview.empty());
    EXPECT_TRUE(std::holds_alternative<PreviewRect>(result.preview.back()));
  }
}

TEST(PaintPass, ScaleDownCarriesAcrossCopies) {
  // A sd left empty on a later slot repeats the command of the copy before,
  // so the second copy differs from the first; the third and later equal the
  // second.
  Form form = hello_form("5");
  for (int i = 0; i < Form::slot_count; ++i) form.set_text(SlotField::sd, i, "");
  form.set_text(SlotField::sd, 5, "3");
  PaintResult result = paint_pass(form);
  // In the first copy, slots 0 to 4 have no sd and send none. Slot 5 sends <SD3> and slots 6 to 17
  // repeat it, giving 1 + 4 + 13 = 18 encoded slots.
  std::string first = "<RC10,20><F2>HELLO" + repeat("<RC0,0>", 4) + repeat("<RC0,0><SD3>", 13);
  std::string later = "<RC10,20><F2><SD3>HELLO" + repeat("<RC0,0><SD3>", 4) + repeat("<RC0,0><SD3>", 13);
  EXPECT_EQ(result.ticket_code, first + repeat(later, 4));
  EXPECT_EQ(result.print_info, first + "<p>" + repeat(later + "<p>", 4));
}

TEST(PaintPass, SlotEighteenIsNeverEncoded) {
  Form form = hello_form("1");
  PaintResult before = paint_pass(form);
  // Slot 18 gets a message, a barcode font and a row, yet none of them may reach the code, the
  // print string or the preview.
  form.set_text(SlotField::msg, 18, "NEVER");
  form.set_text(SlotField::font, 18, "code39");
  form.set_row(18, 100);
  PaintResult after = paint_pass(form);
  EXPECT_EQ(after.ticket_code, before.ticket_code);
  EXPECT_EQ(after.print_info, before.print_info);
  EXPECT_EQ(after.preview.size(), before.preview.size());
}

TEST(PaintPass, UpdateNoStopsBeforeDrawingButColoursTheAddress) {
  Form form = hello_form("1");
  form.update = "no";
  // The second argument is the connection state, here connected with an address.
  PaintResult result = paint_pass(form, {true, "127.0.0.1"});
  EXPECT_EQ(result.ticket_code, "");
  EXPECT_EQ(result.print_info, "");
  EXPECT_TRUE(result.preview.empty());
  EXPECT_FALSE(result.drawn);
  EXPECT_EQ(result.ip_colour, colour_connected);
}

TEST(PaintPass, AddressColourNeedsAConnectedSocketWithAnAddress) {
  Form form = hello_form("1");
  EXPECT_EQ(paint_pass(form, {true, "10.0.0.9"}).ip_colour, 0x00AAAAu);
  EXPECT_EQ(paint_pass(form, {true, ""}).ip_colour, 0xFF0000u);
  EXPECT_EQ(paint_pass(form, {false, "10.0.0.9"}).ip_colour, 0xFF0000u);
}

TEST(PaintPass, ResolutionSetsThePreviewScaleButNotTheCode) {
  struct Case {
    const char* dpi;
    double scale;
  };
  // Only the preview scale depends on the dpi; at 600 the expected scale is 0.
  const Case cases[] = {{"200", 0.5462068965517242}, {"300", 0.3635409836065574}, {"600", 0.0}};
  Form reference = hello_form("1");
  std::string code = paint_pass(reference).ticket_code;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    Form form = hello_form("1");
    form.set_setting(Setting::dpi, c.dpi);
    PaintResult result = paint_pass(form);
    EXPECT_EQ(result.ticket_code, code);
    const auto& text = std::get<PreviewText>(result.preview.front());
    // F2 at height and width 1: scales 1.22 and 1.4.
    EXPECT_DOUBLE_EQ(text.x * text.scale_x, 20 * 0.97 * c.scale);
    EXPECT_DOUBLE_EQ(text.y * text.scale_y, 10 * 0.999 * 0.98 * c.scale);
  }
}

TEST(PaintPass, OutlineFollowsTheTicketSize) {
  Form form = hello_form("1");
  PaintResult result = paint_pass(form);
  const auto& outline = std::get<PreviewRect>(result.preview.back());
  // The width follows tlength and the height twidth: 6.0 * 0.999 * 72 * 1.52 gives 655.98336, and
  // 3.25 * 0.999 * 72 * 1.54 gives 359.99964.
  EXPECT_DOUBLE_EQ(outline.width, 6.0 * 0.999 * 72 * 1.52);
  EXPECT_DOUBLE_EQ(outline.height, 3.25 * 0.999 * 72 * 1.54);
  EXPECT_NEAR(outline.width, 655.98336, 1e-9);
  EXPECT_NEAR(outline.height, 359.99964, 1e-9);
  EXPECT_EQ(outline.colour, 0xFF0000u);
  EXPECT_EQ(outline.pen_size, 5);
}

TEST(PaintPass, PreviewShowsTheFirstCopyOnly) {
  Form form = hello_form("3");
  form.set_text(SlotField::msg, 1, "7~");
  PaintResult result = paint_pass(form);
  // Three copies still yield one set of preview items, and blank slots add none. The "~" of slot
  // 1's message is absent from its preview text.
  ASSERT_EQ(result.preview.size(), 3u);  // HELLO, 7, outline
  EXPECT_EQ(std::get<PreviewText>(result.preview[1]).text, "7");
}

}  // namespace
}  // namespace karvel
