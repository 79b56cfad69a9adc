/*
 * Checks apply_startup_defaults on a new Form. It covers the demonstration ticket written into
 * slots 0 to 11 and the slot limits set for the current dpi. It also checks that messages are
 * written while skip is 1, so no repaint is requested while skip is 0. The last tests cover the
 * tab order of the slot fields and the exact ticket code that paint_pass makes of the result.
 */
#include "form/startup_defaults.h"

#include <gtest/gtest.h>

#include <vector>

#include "form/form.h"
#include "pass/paint_pass.h"
#include "test_form.h"

namespace karvel {
namespace {

TEST(StartupDefaults, WritesTheDemonstrationTicket) {
  struct Row {
    const char* font;
    const char* msg;
    int row;
    int column;
    const char* rot;
    const char* height;
    const char* width;
  };
  // Slots 8 and 10 ask for column 1220; the slider stops at the 1187 limit.
  const Row expected[Form::slot_count] = {
      {"F2", "TEST MESSAGE FOR FONT F2", 10, 10, "0", "1", "1"},
      {"F9", "TEST MESSAGE FOR FONT F9", 60, 10, "0", "1", "1"},
      {"F3", "TEST MESSAGE FOR FONT F3", 110, 10, "0", "1", "1"},
      {"F11", "TEST MESSAGE FOR FONT F11", 160, 10, "0", "1", "1"},
      {"F10", "TEST MESSAGE FOR FONT F10", 210, 10, "0", "1", "1"},
      {"F6", "TEST MESSAGE FOR FONT F6", 260, 10, "0", "1", "1"},
      {"F12", "TEST MESSAGE FOR FONT F12", 310, 10, "0", "1", "1"},
      {"RTF1", "TEST MESSAGE FOR FONT RTF1", 410, 10, "0", "12", "1"},
      {"F2", "ROTATE +90", 10, 1187, "+90", "1", "1"},
      {"F2", "ROTATE -90", 640, 10, "-90", "1", "1"},
      {"F2", "ROTATE 180", 640, 1187, "180", "1", "1"},
      {"code39", "12345678", 444, 333, "0", "10", "3"},
      {"F2", "", 0, 0, "0", "1", "1"},
      {"F2", "", 0, 0, "0", "1", "1"},
      {"F2", "", 0, 0, "0", "1", "1"},
      {"F2", "", 0, 0, "0", "1", "1"},
      {"F2", "", 0, 0, "0", "1", "1"},
      {"F2", "", 0, 0, "0", "1", "1"},
      {"F2", "", 0, 0, "0", "1", "1"},
  };
  // Slots 12 to 18 keep their design-time values, and every slot keeps sd "1" and an empty inc.
  Form form;
  apply_startup_defaults(form);
  for (int i = 0; i < Form::slot_count; ++i) {
    SCOPED_TRACE(i);
    const FieldSlot& s = form.slot(i);
    const Row& e = expected[i];
    EXPECT_EQ(s.font, e.font);
    EXPECT_EQ(s.msg, e.msg);
    EXPECT_EQ(s.row.value(), e.row);
    EXPECT_EQ(s.column.value(), e.column);
    EXPECT_EQ(s.rot, e.rot);
    EXPECT_EQ(s.height, e.height);
    EXPECT_EQ(s.width, e.width);
    EXPECT_EQ(s.sd, "1");
    EXPECT_EQ(s.inc, "");
    // At the default 200 dpi every slot gets 659 rows and 1187 columns, the limits that
    // testing::blank_form also applies.
    EXPECT_EQ(s.row.maximum(), 659);
    EXPECT_EQ(s.column.maximum(), 1187);
    EXPECT_FALSE(s.get_file_visible);
  }
  EXPECT_EQ(form.skip, 0);
}

TEST(StartupDefaults, At300DotsTheWideColumnsFit) {
  Form form;
  // The dpi is written while update is "no", and update is cleared before the defaults run. At 300
  // dpi the limits reach 990 rows and 1799 columns, so column 1220 of slots 8 and 10 is kept
  // rather than clamped.
  form.update = "no";
  form.set_setting(Setting::dpi, "300");
  form.update = "";
  apply_startup_defaults(form);
  EXPECT_EQ(form.slot(8).column.value(), 1220);
  EXPECT_EQ(form.slot(10).column.value(), 1220);
  EXPECT_EQ(form.slot(18).row.maximum(), 990);
  EXPECT_EQ(form.slot(18).column.maximum(), 1799);
}

TEST(StartupDefaults, MessagesAreWrittenWithSkipSet) {
  Form form;
  std::vector<int> skip_at_message;
  int repaints_while_skip_is_0 = 0;
  form.on_change([&](const FieldChange& c) {
    const auto* slot_change = std::get_if<SlotFieldChanged>(&c);
    if (slot_change && slot_change->field == SlotField::msg) skip_at_message.push_back(form.skip);
  });
  form.on_repaint_request([&] { repaints_while_skip_is_0 += form.skip == 0 ? 1 : 0; });
  apply_startup_defaults(form);
  // There are twelve message writes, one per non-empty message in slots 0 to 11, and each sees
  // skip at 1.
  EXPECT_EQ(skip_at_message, std::vector<int>(12, 1));
  EXPECT_EQ(repaints_while_skip_is_0, 0);
}

TEST(StartupDefaults, FocusOrderRunsAlongEachSlot) {
  struct Case {
    SlotField field;
    int slot;
    int tab_index;
  };
  // Each slot takes nine stops: row through msg, then its get-file control. So slot s starts at 9
  // * s, and slot 18's msg is 18 * 9 + 7 = 169. The inc fields follow all the slots, from 631 for
  // slot 0 to 649 for slot 18.
  const Case cases[] = {
      {SlotField::row, 0, 0},     {SlotField::column, 0, 1},  {SlotField::font, 0, 2},
      {SlotField::height, 0, 3},  {SlotField::width, 0, 4},   {SlotField::sd, 0, 5},
      {SlotField::rot, 0, 6},     {SlotField::msg, 0, 7},     {SlotField::row, 1, 9},
      {SlotField::msg, 18, 169},  {SlotField::inc, 0, 631},   {SlotField::inc, 18, 649},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab_index);
    EXPECT_EQ(slot_tab_index(c.field, c.slot), c.tab_index);
  }
  EXPECT_EQ(get_file_tab_index(0), 8);
  EXPECT_EQ(get_file_tab_index(18), 170);
}

// Worked out by hand from the encoder's rules: resident fonts each send their
// font command; the three rotations come before their position commands;
// the barcode sends "<X3>" and "<NR>" after its position; the first blank
// slot after it must send "<HW1,1>" again.
TEST(StartupDefaults, TicketCodeOfTheStartUpForm) {
  // Slots 9 and 10 keep slot 8's F2 and send no font command. RTF1 carries its height 12 inside
  // its font command, and the barcode's height 10 appears as <nP10> with its message framed by
  // asterisks. Six blank slots close the code because slot 18 is not encoded.
  const std::string expected =
      "<RC10,10><F2><SD1>TEST MESSAGE FOR FONT F2"
      "<RC60,10><F9><SD1>TEST MESSAGE FOR FONT F9"
      "<RC110,10><F3><SD1>TEST MESSAGE FOR FONT F3"
      "<RC160,10><F11><SD1>TEST MESSAGE FOR FONT F11"
      "<RC210,10><F10><SD1>TEST MESSAGE FOR FONT F10"
      "<RC260,10><F6><SD1>TEST MESSAGE FOR FONT F6"
      "<RC310,10><F12><SD1>TEST MESSAGE FOR FONT F12"
      "<RC410,10><RTF1,12>TEST MESSAGE FOR FONT RTF1"
      "<RR><RC10,1187><F2><SD1>ROTATE +90"
      "<RL><RC640,10><SD1>ROTATE -90"
      "<RU><RC640,1187><SD1>ROTATE 180"
      "<RC444,333><X3><NR><nP10>*12345678*"
      "<RC0,0><HW1,1><SD1>"
      "<RC0,0><SD1>"
      "<RC0,0><SD1>"
      "<RC0,0><SD1>"
      "<RC0,0><SD1>"
      "<RC0,0><SD1>";
  Form form;
  apply_startup_defaults(form);
  PaintResult result = paint_pass(form);
  EXPECT_EQ(result.ticket_code, expected);
  EXPECT_EQ(result.print_info, expected + "<p>");
}

}  // namespace
}  // namespace karvel
