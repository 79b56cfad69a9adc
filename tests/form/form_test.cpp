/*
 * Checks a Form as constructed and after its slot limits are applied. It covers the design-time
 * values of every slot and setting, the Slider clamping behind the row and column fields, the
 * change and repaint notifications each setter sends, and the argument checks on fields and slot
 * indices. Tests of the defaults construct a Form directly, so nothing has run on it; the rest
 * start from testing::blank_form.
 */
#include "form/form.h"

#include <gtest/gtest.h>

#include <vector>

#include "form/slider.h"
#include "form/slot_limits.h"
#include "test_form.h"

namespace karvel {
namespace {

TEST(FormDefaults, SlotsHoldTheirDesignTimeValues) {
  Form form;
  for (int i = 0; i < Form::slot_count; ++i) {
    SCOPED_TRACE(i);
    const FieldSlot& s = form.slot(i);
    // Both maxima are 0, so every slider starts pinned to [0, 0] until a rule supplies the limits.
    EXPECT_EQ(s.row.value(), 0);
    EXPECT_EQ(s.row.maximum(), 0);
    EXPECT_EQ(s.column.value(), 0);
    EXPECT_EQ(s.column.maximum(), 0);
    EXPECT_EQ(s.font, "F2");
    EXPECT_EQ(s.height, "1");
    EXPECT_EQ(s.width, "1");
    EXPECT_EQ(s.sd, "1");
    EXPECT_EQ(s.rot, "0");
    EXPECT_EQ(s.msg, "");
    EXPECT_EQ(s.inc, "");
    EXPECT_FALSE(s.get_file_visible);
  }
}

TEST(FormDefaults, SettingsAndWindowStateStartAsDesigned) {
  Form form;
  EXPECT_EQ(form.setting(Setting::dpi), "200");
  EXPECT_EQ(form.setting(Setting::twidth), "3.25");
  EXPECT_EQ(form.setting(Setting::tlength), "6.0");
  EXPECT_EQ(form.setting(Setting::copies), "1");
  EXPECT_EQ(form.setting(Setting::encoding), "ANSI");
  EXPECT_FALSE(form.setting(Setting::ip_address).empty());
  EXPECT_FALSE(form.usb());
  EXPECT_EQ(form.update, "");
  EXPECT_FALSE(form.updates_silenced());
  EXPECT_EQ(form.skip, 0);
  for (const GraphicBytes& g : form.graphics) EXPECT_EQ(g, "");
  EXPECT_EQ(form.gwidth, 0);
  EXPECT_EQ(form.gheight, 0);
  EXPECT_EQ(form.file_data, "");
  EXPECT_EQ(form.file_length, 0);
}

// The defaults are the design-time values, not what the rules would make of
// them: the slot limits stay 0 until a rule recomputes them, and that rule's
// repaint request is the first one a new form makes.
TEST(FormDefaults, ConstructionRunsNoRule) {
  Form form;
  // The counter is attached after construction, so it counts only what the focus loss below
  // triggers.
  testing::RepaintCounter repaints;
  repaints.attach(form);
  // The limit is derived from the same twidth and dpi settings, so the test needs no number of its
  // own. Losing focus on twidth must then set it on the first and the last slot alike.
  const int limit = row_limit(form.setting(Setting::twidth), form.setting(Setting::dpi));
  ASSERT_GT(limit, 0);
  EXPECT_EQ(form.slot(0).row.maximum(), 0);
  form.lose_focus(Setting::twidth);
  EXPECT_EQ(form.slot(0).row.maximum(), limit);
  EXPECT_EQ(form.slot(Form::slot_count - 1).row.maximum(), limit);
  EXPECT_EQ(repaints.count, 1);
}

TEST(Slider, KeepsItsValueWithinZeroAndTheMaximum) {
  struct Case {
    const char* name;
    int maximum;
    int value;
    int new_maximum;  // set after the value
    int expected_value;
    int expected_maximum;
  };
  const Case cases[] = {
      {"value within range", 100, 40, 100, 40, 100},
      {"value above maximum is clamped", 100, 150, 100, 100, 100},
      {"negative value is clamped to 0", 100, -5, 100, 0, 100},
      {"maximum lowered below the value clamps it", 100, 80, 50, 50, 50},
      {"maximum raised keeps the value", 100, 80, 200, 80, 200},
      {"maximum below 0 leaves [0, 0]", 100, 80, -29, 0, -29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slider slider;
    slider.set_maximum(c.maximum);
    slider.set_value(c.value);
    // The new maximum is applied after the value, so a lower one pulls the value down. For
    // example, 80 under a maximum of 50 becomes 50, and under -29 it becomes 0 while the stored
    // maximum stays -29.
    slider.set_maximum(c.new_maximum);
    EXPECT_EQ(slider.value(), c.expected_value);
    EXPECT_EQ(slider.maximum(), c.expected_maximum);
  }
}

TEST(Slider, ReportsAMoveOnlyWhenTheValueChanges) {
  // With maximum -29, set_value(5) clamps to 0, so nothing moves. Raising the maximum to 10 leaves
  // 0. Setting 10 is a move, but 11 clamps back to 10 and is not. Lowering the maximum to 4 drags
  // the value down, which counts as a move.
  Slider slider;
  slider.set_maximum(-29);
  EXPECT_FALSE(slider.set_value(5));  // range [0, 0]
  EXPECT_EQ(slider.value(), 0);
  EXPECT_FALSE(slider.set_maximum(10));
  EXPECT_TRUE(slider.set_value(10));
  EXPECT_FALSE(slider.set_value(11));
  EXPECT_TRUE(slider.set_maximum(4));
  EXPECT_EQ(slider.value(), 4);
}

TEST(Slider, FormSlidersClampAtTheSlotLimits) {
  Form form = testing::blank_form();
  // 1220 and 700 lie past the start-up limits of 1187 columns and 659 rows, so the sliders stop at
  // those limits.
  form.set_column(8, 1220);
  form.set_row(9, 700);
  EXPECT_EQ(form.slot(8).column.value(), 1187);
  EXPECT_EQ(form.slot(9).row.value(), 659);
}

TEST(FormChanges, EveryWriteNamesTheChangedField) {
  Form form = testing::blank_form();
  std::vector<FieldChange> changes;
  form.on_change([&](const FieldChange& c) { changes.push_back(c); });
  form.set_row(3, 5);
  form.set_text(SlotField::height, 4, "2");
  form.set_setting(Setting::copies, "3");
  form.set_text(SlotField::font, 5, "BMP");
  // Four writes give five changes: writing slot 5's font also changes its get-file visibility,
  // reported right after the font change.
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_EQ(changes[0], FieldChange(SlotFieldChanged{SlotField::row, 3}));
  EXPECT_EQ(changes[1], FieldChange(SlotFieldChanged{SlotField::height, 4}));
  EXPECT_EQ(changes[2], FieldChange(SettingChanged{Setting::copies}));
  EXPECT_EQ(changes[3], FieldChange(SlotFieldChanged{SlotField::font, 5}));
  EXPECT_EQ(changes[4], FieldChange(GetFileVisibilityChanged{5}));
}

TEST(FormChanges, ANewSliderRangeIsAChangeButOnlyAMoveRepaints) {
  Form form = testing::blank_form();
  // This write comes before the listeners are attached, so it is not counted; it sets the value to
  // 100 for the maximum changes below.
  form.set_row(2, 100);
  std::vector<FieldChange> changes;
  int repaints = 0;
  form.on_change([&](const FieldChange& c) { changes.push_back(c); });
  form.on_repaint_request([&] { ++repaints; });

  form.set_row_maximum(2, 500);  // range only
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], FieldChange(SlotFieldChanged{SlotField::row, 2}));
  EXPECT_EQ(repaints, 0);

  form.set_row_maximum(2, 50);  // the value follows down
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(form.slot(2).row.value(), 50);
  EXPECT_EQ(repaints, 1);

  // Reapplying the current maximum moves and changes nothing, so no notification is sent.
  form.set_column_maximum(2, form.slot(2).column.maximum());  // no change at all
  EXPECT_EQ(changes.size(), 2u);
}

TEST(FormChanges, RowAndColumnAreNotTexts) {
  Form form;
  EXPECT_THROW(form.set_text(SlotField::row, 0, "5"), std::invalid_argument);
  EXPECT_THROW((void)form.text(SlotField::column, 0), std::invalid_argument);
  EXPECT_THROW(form.set_row(19, 1), std::out_of_range);
}

}  // namespace
}  // namespace karvel
