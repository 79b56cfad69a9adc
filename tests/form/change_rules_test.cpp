/*
 * Tests the form's change rules: which edits ask for a repaint, and how update "no" and skip
 * silence them. It also covers the guard that cuts trailing characters above 127 from messages of
 * some kinds, the visibility of a slot's graphic file button, clear_fields, and how the slider
 * limits follow the resolution and the ticket size. Each case starts from testing::blank_form and
 * counts repaint requests through RepaintCounter. Several cases also listen through on_change to
 * check the order and number of field changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "test_form.h"

namespace karvel {
namespace {

using testing::RepaintCounter;

struct Edit {
  const char* name;
  std::function<void(Form&)> apply;
  int repaints;  // while `update` does not read "no"
};

const std::vector<Edit>& edits() {
  // Height, width, scale-down, increment and the ticket size repaint only when the field loses
  // focus. The message repaints as it is typed and not when left, while copies, encoding, address
  // and USB never repaint. Setting a slider to the value it already holds asks for no repaint.
  static const std::vector<Edit> table = {
      {"row slider moved", [](Form& f) { f.set_row(2, 40); }, 1},
      {"row slider set to its value", [](Form& f) { f.set_row(2, 0); }, 0},
      {"column slider moved", [](Form& f) { f.set_column(2, 40); }, 1},
      {"rotation chosen", [](Form& f) { f.set_text(SlotField::rot, 2, "180"); }, 1},
      {"rotation typed", [](Form& f) { f.set_text(SlotField::rot, 2, "45"); }, 1},
      {"kind chosen", [](Form& f) { f.set_text(SlotField::font, 2, "F3"); }, 1},
      {"message typed", [](Form& f) { f.set_text(SlotField::msg, 2, "A"); }, 1},
      {"height typed", [](Form& f) { f.set_text(SlotField::height, 2, "2"); }, 0},
      {"width typed", [](Form& f) { f.set_text(SlotField::width, 2, "2"); }, 0},
      {"scale-down typed", [](Form& f) { f.set_text(SlotField::sd, 2, "2"); }, 0},
      {"increment typed", [](Form& f) { f.set_text(SlotField::inc, 2, "1"); }, 0},
      {"height left", [](Form& f) { f.lose_focus(SlotField::height, 2); }, 1},
      {"width left", [](Form& f) { f.lose_focus(SlotField::width, 2); }, 1},
      {"scale-down left", [](Form& f) { f.lose_focus(SlotField::sd, 2); }, 1},
      {"increment left", [](Form& f) { f.lose_focus(SlotField::inc, 2); }, 1},
      {"message left", [](Form& f) { f.lose_focus(SlotField::msg, 2); }, 0},
      {"kind left", [](Form& f) { f.lose_focus(SlotField::font, 2); }, 0},
      {"resolution chosen", [](Form& f) { f.set_setting(Setting::dpi, "300"); }, 1},
      {"ticket width typed", [](Form& f) { f.set_setting(Setting::twidth, "3.5"); }, 0},
      {"ticket width left", [](Form& f) { f.lose_focus(Setting::twidth); }, 1},
      {"ticket length typed", [](Form& f) { f.set_setting(Setting::tlength, "7"); }, 0},
      {"ticket length left", [](Form& f) { f.lose_focus(Setting::tlength); }, 1},
      {"copies typed", [](Form& f) { f.set_setting(Setting::copies, "3"); }, 0},
      {"copies left", [](Form& f) { f.lose_focus(Setting::copies); }, 0},
      {"encoding chosen", [](Form& f) { f.set_setting(Setting::encoding, "UTF8"); }, 0},
      {"address typed", [](Form& f) { f.set_setting(Setting::ip_address, "10.1.1.1"); }, 0},
      {"usb ticked", [](Form& f) { f.set_usb(true); }, 0},
  };
  return table;
}

TEST(ChangeRules, EachEditMakesItsRepaintRequests) {
  for (const Edit& e : edits()) {
    SCOPED_TRACE(e.name);
    Form form = testing::blank_form();
    RepaintCounter repaints;
    repaints.attach(form);
    e.apply(form);
    EXPECT_EQ(repaints.count, e.repaints);
  }
}

TEST(ChangeRules, UpdateNoSilencesEveryRule) {
  for (const Edit& e : edits()) {
    SCOPED_TRACE(e.name);
    Form form = testing::blank_form();
    form.update = "no";
    RepaintCounter repaints;
    repaints.attach(form);
    e.apply(form);
    EXPECT_EQ(repaints.count, 0);
  }
}

TEST(ChangeRules, SkipSilencesOnlyTheMessageRule) {
  Form form = testing::blank_form();
  form.skip = 1;
  RepaintCounter repaints;
  repaints.attach(form);
  form.set_text(SlotField::msg, 0, "A");
  // skip 1 stops only the message rule, so the row and kind edits that follow still repaint once
  // each.
  EXPECT_EQ(repaints.count, 0);
  form.set_row(0, 5);
  form.set_text(SlotField::font, 0, "F3");
  EXPECT_EQ(repaints.count, 2);
}

TEST(NonAsciiGuard, RemovesTrailingCharactersAbove127InGuardedFonts) {
  struct Case {
    const char* name;
    const char* font;
    std::string typed;
    std::string kept;
  };
  // Only characters at the end of the message are cut, so a non-ASCII character followed by ASCII
  // stays. Code 127 is kept, but a lone byte above 127 is removed. The guard matches the kind's
  // exact spelling, so "f2" passes untouched.
  const Case cases[] = {
      {"e-acute at the end of F2", "F2", "Caf\xC3\xA9", "Caf"},
      {"e-acute stays in F13", "F13", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"e-acute stays in RTF1", "RTF1", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"two euros pasted into F3", "F3", "Ab\xE2\x82\xAC\xE2\x82\xAC", "Ab"},
      {"euro inside F3 stays", "F3", "A\xE2\x82\xAC" "b", "A\xE2\x82\xAC" "b"},
      {"F6 guarded", "F6", "x\xC3\xA9", "x"},
      {"F9 guarded", "F9", "x\xC3\xA9", "x"},
      {"F10 guarded", "F10", "x\xC3\xA9", "x"},
      {"F11 guarded", "F11", "x\xC3\xA9", "x"},
      {"F12 guarded", "F12", "x\xC3\xA9", "x"},
      {"only non-ASCII becomes empty", "F2", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", ""},
      {"code 127 stays", "F2", "a\x7F", "a\x7F"},
      {"stray byte removed", "F2", "a\xFF", "a"},
      {"barcode not guarded", "code39", "x\xC3\xA9", "x\xC3\xA9"},
      {"QR not guarded", "QR4", "x\xC3\xA9", "x\xC3\xA9"},
      {"graphic not guarded", "BMP", "x\xC3\xA9", "x\xC3\xA9"},
      {"typed kind not guarded", "f2", "x\xC3\xA9", "x\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::blank_form();
    form.set_text(SlotField::font, 4, c.font);
    RepaintCounter repaints;
    repaints.attach(form);
    form.set_text(SlotField::msg, 4, c.typed);
    EXPECT_EQ(form.slot(4).msg, c.kept);
    EXPECT_EQ(repaints.count, 1);  // however many characters the guard removes
  }
}

TEST(NonAsciiGuard, GuardsWithSkipButWithoutRepaint) {
  Form form = testing::blank_form();
  form.skip = 1;
  RepaintCounter repaints;
  repaints.attach(form);
  form.set_text(SlotField::msg, 0, "Caf\xC3\xA9");
  // skip silences the repaint, but the guard still cuts the text.
  EXPECT_EQ(form.slot(0).msg, "Caf");
  EXPECT_EQ(repaints.count, 0);
}

TEST(NonAsciiGuard, DoesNothingWhileUpdateIsNo) {
  Form form = testing::blank_form();
  form.update = "no";
  form.set_text(SlotField::msg, 0, "Caf\xC3\xA9");
  // With update "no" the guard does not run at all, so the message keeps its trailing bytes.
  EXPECT_EQ(form.slot(0).msg, "Caf\xC3\xA9");
}

TEST(NonAsciiGuard, ALongPastedTextIsCutInOneChangeAndOneRepaint) {
  Form form = testing::blank_form();
  std::string pasted = "A";
  // 200,000 two-byte characters after "A" make 400,001 bytes, which are cut back to "A" in one
  // step instead of one change per character.
  for (int i = 0; i < 200000; ++i) pasted += "\xC3\xA9";
  RepaintCounter repaints;
  repaints.attach(form);
  int message_changes = 0;
  form.on_change([&](const FieldChange& c) {
    const auto* slot_change = std::get_if<SlotFieldChanged>(&c);
    message_changes += slot_change && slot_change->field == SlotField::msg ? 1 : 0;
  });
  form.set_text(SlotField::msg, 0, pasted);
  EXPECT_EQ(form.slot(0).msg, "A");
  EXPECT_EQ(repaints.count, 1);
  EXPECT_EQ(message_changes, 2);  // the pasted text, then the cut one
}

TEST(NonAsciiGuard, TheRemovalIsOneMessageChange) {
  Form form = testing::blank_form();
  std::vector<std::string> seen;
  form.on_change([&](const FieldChange& c) {
    const auto* slot_change = std::get_if<SlotFieldChanged>(&c);
    if (slot_change && slot_change->field == SlotField::msg) seen.push_back(form.slot(slot_change->slot).msg);
  });
  form.set_text(SlotField::msg, 0, "Ab\xE2\x82\xAC\xE2\x82\xAC");
  // Listeners see the full typed text first and then the cut text as a second change.
  EXPECT_EQ(seen, (std::vector<std::string>{"Ab\xE2\x82\xAC\xE2\x82\xAC", "Ab"}));
}

TEST(GraphicButton, ShownForGraphicKindsOnly) {
  struct Case {
    const char* kind;
    bool visible;
  };
  // The kind must match exactly, case included: " JPEG" with its leading space shows the button,
  // while "JPEG" does not.
  const Case cases[] = {{"BMP", true},  {"PCX", true},  {"JPG", true},   {" JPEG", true}, {"JPEG", false},
                        {"bmp", false}, {"F2", false},  {"QR4", false},  {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Form form = testing::blank_form();
    RepaintCounter repaints;
    repaints.attach(form);
    // Setting F3 first means every case's kind really changes, including to "", so each of the two
    // calls gives exactly one repaint.
    form.set_text(SlotField::font, 6, "F3");
    form.set_text(SlotField::font, 6, c.kind);
    EXPECT_EQ(form.slot(6).get_file_visible, c.visible);
    // The neighbouring slot is checked too, to confirm the rule touches only the edited slot.
    EXPECT_FALSE(form.slot(5).get_file_visible);
    EXPECT_EQ(repaints.count, 2);
  }
}

TEST(GraphicButton, HiddenAgainWhenTheKindLeavesGraphics) {
  Form form = testing::blank_form();
  int visibility_changes = 0;
  form.on_change([&](const FieldChange& c) {
    if (std::holds_alternative<GetFileVisibilityChanged>(c)) ++visibility_changes;
  });
  form.set_text(SlotField::font, 6, "BMP");
  EXPECT_TRUE(form.slot(6).get_file_visible);
  form.set_text(SlotField::font, 6, "PCX");
  EXPECT_TRUE(form.slot(6).get_file_visible);
  form.set_text(SlotField::font, 6, "F2");
  EXPECT_FALSE(form.slot(6).get_file_visible);
  // There are two visibility changes, one from BMP showing the button and one from F2 hiding it;
  // going from BMP to PCX keeps it shown and emits none.
  EXPECT_EQ(visibility_changes, 2);
}

TEST(GraphicButton, UnchangedWhileUpdateIsNo) {
  Form form = testing::blank_form();
  form.update = "no";
  form.set_text(SlotField::font, 6, "BMP");
  EXPECT_FALSE(form.slot(6).get_file_visible);
}

TEST(ClearFields, EmptiesEveryMessageWithOneRepaintAtTheEnd) {
  // Whatever slot 18 held before, clear_fields leaves it holding a single space.
  for (const char* slot18 : {"", " ", "KEEP"}) {
    SCOPED_TRACE(slot18);
    Form form = testing::blank_form();
    for (int i = 0; i < Form::slot_count; ++i) form.set_text(SlotField::msg, i, "M" + std::to_string(i));
    form.set_text(SlotField::msg, 18, slot18);
    form.set_text(SlotField::font, 3, "BMP");
    form.set_row(3, 77);
    form.set_text(SlotField::inc, 3, "5");
    std::vector<std::string> events;
    form.on_change([&](const FieldChange& c) {
      const auto* slot_change = std::get_if<SlotFieldChanged>(&c);
      if (slot_change && slot_change->field == SlotField::msg) {
        events.push_back("msg" + std::to_string(slot_change->slot) + "=" + form.slot(slot_change->slot).msg);
      }
    });
    form.on_repaint_request([&] { events.push_back("repaint"); });
    form.clear_fields();

    // Only the first encoded_slot_count slots are emptied; slot 18 is set separately.
    for (int i = 0; i < Form::encoded_slot_count; ++i) EXPECT_EQ(form.slot(i).msg, "");
    EXPECT_EQ(form.slot(18).msg, " ");
    // skip is back at 0 once clearing ends, so the message rule is active again.
    EXPECT_EQ(form.skip, 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "repaint");
    EXPECT_EQ(std::count(events.begin(), events.end(), "repaint"), 1);
    // Slot 18's message is the last change, coming right before the single repaint.
    EXPECT_EQ(events[events.size() - 2], "msg18= ");
    // Nothing but the messages is cleared.
    EXPECT_EQ(form.slot(3).font, "BMP");
    EXPECT_TRUE(form.slot(3).get_file_visible);
    EXPECT_EQ(form.slot(3).row.value(), 77);
    EXPECT_EQ(form.slot(3).inc, "5");
  }
}

TEST(ClearFields, NoRepaintWhileUpdateIsNoButMessagesAreCleared) {
  Form form = testing::blank_form();
  form.set_text(SlotField::msg, 0, "A");
  form.update = "no";
  RepaintCounter repaints;
  repaints.attach(form);
  form.clear_fields();
  EXPECT_EQ(form.slot(0).msg, "");
  EXPECT_EQ(form.slot(18).msg, " ");
  EXPECT_EQ(repaints.count, 0);
}

struct Limits {
  int rows;
  int columns;
};

// Checks that every slot carries the same limits as slot 0, then returns those limits.
Limits limits_of(const Form& form) {
  Limits first{form.slot(0).row.maximum(), form.slot(0).column.maximum()};
  for (int i = 1; i < Form::slot_count; ++i) {
    EXPECT_EQ(form.slot(i).row.maximum(), first.rows) << "slot " << i;
    EXPECT_EQ(form.slot(i).column.maximum(), first.columns) << "slot " << i;
  }
  return first;
}

TEST(SlotLimits, StartUpLimitsUseTheirOwnComputation) {
  struct Case {
    const char* dpi;
    Limits expected;
  };
  // The start-up computation gives 1187 columns at 200 dpi, where the rules give 1189 for the same
  // ticket, and at 300 dpi it gives 990 and 1799 against the rules' 991 and 1801; 600 dpi gives
  // the 200 dpi values.
  const Case cases[] = {{"200", {659, 1187}}, {"300", {990, 1799}}, {"600", {659, 1187}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    Form form;
    form.update = "no";  // only the start-up computation sets the limits here
    form.set_setting(Setting::dpi, c.dpi);
    form.update = "";
    apply_startup_limits(form);
    Limits limits = limits_of(form);
    EXPECT_EQ(limits.rows, c.expected.rows);
    EXPECT_EQ(limits.columns, c.expected.columns);
  }
}

TEST(SlotLimits, RulesRecomputeOnlyTheirOwnLimits) {
  struct Case {
    const char* name;
    std::function<void(Form&)> edit;
    Limits expected;
    int repaints;
  };
  // Rows are ticket width times dots and columns are ticket length times dots minus 29, rounded
  // down, where 200 and 600 dpi count 203 dots and 300 dpi counts 305. So 3.25 × 305 = 991.25
  // gives 991, and 6 × 305 - 29 = 1801. A width edit recomputes only the rows and a length edit
  // only the columns.
  const Case cases[] = {
      {"resolution 300", [](Form& f) { f.set_setting(Setting::dpi, "300"); }, {991, 1801}, 1},
      {"resolution 600 counts as 203 dots", [](Form& f) { f.set_setting(Setting::dpi, "600"); }, {659, 1189}, 1},
      {"resolution back to 200", [](Form& f) {
         f.set_setting(Setting::dpi, "300");
         f.set_setting(Setting::dpi, "200");
       }, {659, 1189}, 2},
      {"width 4 inches", [](Form& f) {
         f.set_setting(Setting::twidth, "4");
         f.lose_focus(Setting::twidth);
       }, {812, 1187}, 1},
      {"width at 300 dpi without the rule", [](Form& f) {
         f.update = "no";
         f.set_setting(Setting::dpi, "300");
         f.update = "";
         // The width rule reads whatever resolution the form holds, even one set while rules were
         // silenced: 3.25 × 305 gives 991 rows, and the columns keep the start-up 1187.
         f.lose_focus(Setting::twidth);
       }, {991, 1187}, 1},
      {"length 8 inches", [](Form& f) {
         f.set_setting(Setting::tlength, "8");
         f.lose_focus(Setting::tlength);
       }, {659, 1595}, 1},
      {"empty width", [](Form& f) {
         f.set_setting(Setting::twidth, "");
         f.lose_focus(Setting::twidth);
       }, {0, 1187}, 1},
      {"empty length", [](Form& f) {
         // An empty length counts as 0 inches, which leaves a column limit of 0 - 29 = -29.
         f.set_setting(Setting::tlength, "");
         f.lose_focus(Setting::tlength);
       }, {659, -29}, 1},
      {"width typed but not left", [](Form& f) { f.set_setting(Setting::twidth, "4"); }, {659, 1187}, 0},
      {"resolution while update is no", [](Form& f) {
         f.update = "no";
         f.set_setting(Setting::dpi, "300");
       }, {659, 1187}, 0},
      {"width while update is no", [](Form& f) {
         f.update = "no";
         f.set_setting(Setting::twidth, "4");
         f.lose_focus(Setting::twidth);
       }, {659, 1187}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::blank_form();
    RepaintCounter repaints;
    repaints.attach(form);
    c.edit(form);
    Limits limits = limits_of(form);
    EXPECT_EQ(limits.rows, c.expected.rows);
    EXPECT_EQ(limits.columns, c.expected.columns);
    EXPECT_EQ(repaints.count, c.repaints);
  }
}

TEST(SlotLimits, ALoweredLimitMovesTheSlidersAboveIt) {
  Form form = testing::blank_form();
  form.set_row(3, 600);
  form.set_row(4, 100);
  form.set_setting(Setting::twidth, "2");
  form.lose_focus(Setting::twidth);
  // Lowering the width to 2 inches gives a limit of 2 × 203 = 406, so the row at 600 moves down to
  // it while the row at 100 stays.
  EXPECT_EQ(form.slot(3).row.value(), 406);
  EXPECT_EQ(form.slot(4).row.value(), 100);
  form.set_setting(Setting::tlength, "");
  form.lose_focus(Setting::tlength);
  form.set_column(2, 50);
  // With a column limit of -29 the slider range is [0, 0], so any column is held at 0.
  EXPECT_EQ(form.slot(2).column.value(), 0);
}

}  // namespace
}  // namespace karvel
