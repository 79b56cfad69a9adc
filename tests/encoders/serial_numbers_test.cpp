/*
 * Checks the serial and increment rules and the advance made after a job. data_text turns a
 * message, an increment and a copy index into the printed text and, when the message moves on,
 * into the message the next copy starts from. A trailing ~ instead prints the message's whole part
 * plus the copy index and ignores the increment. A pass prints every copy without touching the
 * form. advance_increments, or increment_advance captured at job time and applied later with
 * apply_advance, moves each field one increment past the job's last copy, and run_end names that
 * last value and the next one.
 */
#include "encoders/serial_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "pass/advance_increments.h"
#include "pass/paint_pass.h"
#include "slot_harness.h"

namespace karvel {
namespace {

TEST(DataText, SerialMarkerAndIncrement) {
  struct Case {
    const char* name;
    const char* msg;
    const char* inc;
    int copy;
    const char* text;
    const char* next;  // nullptr when the message does not move on
  };
  // Worked: -3.5~ at copy 1 truncates toward zero to -3 and adds 1, giving -2. ABC with increment
  // 1 reads as 0, so copy 1 prints 1. Copy 0 never applies the increment.
  const Case cases[] = {
      {"serial first copy", "1000~", "", 0, "1000", nullptr},
      {"serial third copy", "1000~", "", 2, "1002", nullptr},
      {"serial drops leading zeros", "0042~", "", 0, "42", nullptr},
      {"serial truncates a fraction", "12.5~", "", 0, "12", nullptr},
      {"serial fraction plus copy", "12.5~", "", 1, "13", nullptr},
      {"serial negative truncates toward zero", "-3.5~", "", 1, "-2", nullptr},
      {"serial of minus a half is 0", "-0.5~", "", 0, "0", nullptr},
      {"serial of text", "abc~", "", 3, "3", nullptr},
      {"serial marker alone", "~", "", 1, "1", nullptr},
      {"serial saturates", "1e999~", "", 0, "9223372036854775807", nullptr},
      {"serial ignores the increment", "5~", "3", 1, "6", nullptr},
      {"increment not on the first copy", "500", "5", 0, "500", nullptr},
      {"increment on the second copy", "500", "5", 1, "505", "505"},
      {"negative increment counts down", "10", "-1", 1, "9", "9"},
      {"text message becomes the increment", "ABC", "1", 1, "1", "1"},
      {"empty message becomes the increment", "", "7", 1, "7", "7"},
      {"empty message on the first copy", "", "7", 0, "", nullptr},
      {"fractional message reads its whole part", "12.7", "1", 1, "13", "13"},
      {"increment 0", "500", "0", 1, "500", nullptr},
      {"increment not a number", "500", "abc", 1, "500", nullptr},
      {"fractional increment adds its whole part", "ABC", "0.5", 1, "0", "0"},
      {"increment saturates", "9223372036854775807", "1", 1, "9223372036854775807", "9223372036854775807"},
      {"no increment", "HELLO", "", 5, "HELLO", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataText data = data_text(c.msg, c.inc, c.copy);
    EXPECT_EQ(data.text, c.text);
    if (c.next) {
      ASSERT_TRUE(data.next_message.has_value());
      EXPECT_EQ(*data.next_message, c.next);
    } else {
      EXPECT_FALSE(data.next_message.has_value());
    }
  }
}

// The data text each copy of slot 0 prints, read from the print text.
std::vector<std::string> printed(Form& form) {
  testing::EncodedPass pass = testing::encode_copy_by_copy(form);
  std::vector<std::string> texts;
  for (const auto& copy : pass.copies) {
    const std::string& code = copy[0].copy_text;
    // The data text is whatever follows the last '>' in the slot's copy text.
    texts.push_back(code.substr(code.rfind('>') + 1));
  }
  // The shortcut-taking pass must agree with the plain one.
  PaintResult result = paint_pass(form);
  EXPECT_EQ(result.print_info, pass.print_info);
  return texts;
}

using Texts = std::vector<std::string>;

TEST(Increments, PassPrintsEachCopyWithoutMovingTheField) {
  Form form = testing::form_with({{.msg = "500", .inc = "5"}});
  form.set_setting(Setting::copies, "3");
  EXPECT_EQ(printed(form), (Texts{"500", "505", "510"}));
  // The pass left the field at 500, so running it again prints the same three numbers.
  EXPECT_EQ(form.slot(0).msg, "500");
  // However often the window repaints, the job stays the same.
  EXPECT_EQ(printed(form), (Texts{"500", "505", "510"}));
}

// A job leaves the field one increment past its last copy, so the next job
// goes on with the run and no number is printed twice.
TEST(Increments, AdvanceMovesTheFieldOnePastTheJobsLastCopy) {
  struct Case {
    const char* name;
    const char* msg;
    const char* inc;
    const char* copies;
    Texts first_job;
    const char* after;
    Texts second_job;
  };
  // With copies set to 2.7, only two copies print. The serial case leaves the field alone, so its
  // second job repeats 1000 to 1002.
  const Case cases[] = {
      {"500 by 5", "500", "5", "3", {"500", "505", "510"}, "515", {"515", "520", "525"}},
      {"counting down", "10", "-1", "3", {"10", "9", "8"}, "7", {"7", "6", "5"}},
      {"text becomes the increment", "ABC", "1", "2", {"ABC", "1"}, "2", {"2", "3"}},
      {"empty message", "", "7", "3", {"", "7", "14"}, "21", {"21", "28", "35"}},
      {"one copy moves on too", "500", "5", "1", {"500"}, "505", {"505"}},
      {"one copy of text", "ABC", "1", "1", {"ABC"}, "1", {"1"}},
      {"serial marker ignores the increment", "1000~", "5", "3", {"1000", "1001", "1002"}, "1000~",
       {"1000", "1001", "1002"}},
      {"no increment", "HELLO", "", "2", {"HELLO", "HELLO"}, "HELLO", {"HELLO", "HELLO"}},
      {"fractional copies", "1", "1", "2.7", {"1", "2"}, "3", {"3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with({{.msg = c.msg, .inc = c.inc}});
    form.set_setting(Setting::copies, c.copies);
    const Texts first = printed(form);
    EXPECT_EQ(first, c.first_job);
    advance_increments(form);
    EXPECT_EQ(form.slot(0).msg, c.after);
    const Texts second = printed(form);
    EXPECT_EQ(second, c.second_job);
    for (const std::string& number : second) {
      // The no-increment and serial cases are expected to repeat, so only the other cases are
      // checked for numbers printed in both jobs.
      if (number != "HELLO" && !std::string(c.msg).ends_with('~')) {
        EXPECT_EQ(std::count(first.begin(), first.end(), number), 0) << number << " printed twice";
      }
    }
  }
}

// What a job records as its range is what it printed; the field is one step on.
TEST(Increments, RunEndNamesTheLastPrintedAndTheNextNumber) {
  struct Case {
    const char* name;
    const char* msg;
    const char* inc;
    int copies;
    const char* last;  // nullptr when the field does not move
    const char* next;
  };
  // Worked: 1 counting down by 1 over three copies prints 1, 0, -1, so last is -1 and next is -2.
  // A one-copy job prints 0042 as typed, but the next number is 43.
  const Case cases[] = {
      {"three copies", "500", "5", 3, "510", "515"},
      {"one copy prints the message as it is", "0042", "1", 1, "0042", "43"},
      {"two copies of text", "ABC", "1", 2, "1", "2"},
      {"counting down past zero", "1", "-1", 3, "-1", "-2"},
      {"no copies print nothing", "500", "5", 0, nullptr, nullptr},
      {"serial marker", "7~", "1", 3, nullptr, nullptr},
      {"no increment", "500", "", 3, nullptr, nullptr},
      {"increment without a whole part", "500", "0.5", 3, nullptr, nullptr},
      {"saturates", "9223372036854775806", "1", 2, "9223372036854775807", "9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RunEnd> end = run_end(c.msg, c.inc, c.copies);
    if (!c.last) {
      EXPECT_FALSE(end.has_value());
      continue;
    }
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->last, c.last);
    EXPECT_EQ(end->next, c.next);
  }
}

TEST(Increments, AdvanceRequestsOneRepaintOnlyWhenAMessageMoved) {
  // With four copies, 1 + 4 * 1 = 5 and 10 + 4 * 2 = 18, while the serial slot stays. Both moves
  // together ask for a single repaint.
  Form form = testing::form_with({{.msg = "1", .inc = "1"}, {.msg = "10", .inc = "2"}, {.msg = "7~"}});
  form.set_setting(Setting::copies, "4");
  testing::RepaintCounter repaints;
  repaints.attach(form);
  advance_increments(form);
  EXPECT_EQ(form.slot(0).msg, "5");
  EXPECT_EQ(form.slot(1).msg, "18");
  EXPECT_EQ(form.slot(2).msg, "7~");
  EXPECT_EQ(form.skip, 0);
  EXPECT_EQ(repaints.count, 1);

  // An increment of 0 and a blank increment move nothing, so no repaint is requested.
  form.set_text(SlotField::inc, 0, "0");
  form.set_text(SlotField::inc, 1, "");
  const int before = repaints.count;
  advance_increments(form);
  EXPECT_EQ(repaints.count, before);
}

TEST(Increments, SlotEighteenNeverMoves) {
  Form form = testing::blank_form();
  // Slot 18 is given a message and an increment directly on a blank form, yet advance_increments
  // leaves it at 5.
  form.set_text(SlotField::msg, 18, "5");
  form.set_text(SlotField::inc, 18, "1");
  form.set_setting(Setting::copies, "3");
  advance_increments(form);
  EXPECT_EQ(form.slot(18).msg, "5");
}

TEST(Increments, SerialSlotsNeverChangeTheField) {
  Form form = testing::form_with({{.msg = "1000~"}});
  form.set_setting(Setting::copies, "3");
  EXPECT_EQ(printed(form), (Texts{"1000", "1001", "1002"}));
  EXPECT_EQ(form.slot(0).msg, "1000~");
}

TEST(Increments, AJobCarriesTheAdvanceOfTheFormItWasBuiltFrom) {
  Form form = testing::form_with({{.msg = "500", .inc = "5"}});
  form.set_setting(Setting::copies, "3");
  // The advance is captured with three copies of 5, so 500 + 15 = 515 is applied even though
  // copies and increment change before apply_advance.
  const IncrementAdvance job = increment_advance(form);
  form.set_setting(Setting::copies, "2");  // changed while the job drains
  form.set_text(SlotField::inc, 0, "100");
  apply_advance(form, job);
  EXPECT_EQ(form.slot(0).msg, "515");
}

TEST(Increments, AnAdvanceLeavesAMessageTheOperatorChanged) {
  Form form = testing::form_with({{.msg = "500", .inc = "5"}, {.msg = "1", .inc = "1"}});
  form.set_setting(Setting::copies, "3");
  const IncrementAdvance job = increment_advance(form);
  // The operator's 900 differs from the captured 500, so slot 0 is left alone. Slot 1 still moves
  // from 1 to 1 + 3 = 4, with one repaint.
  form.set_text(SlotField::msg, 0, "900");
  testing::RepaintCounter repaints;
  repaints.attach(form);
  apply_advance(form, job);
  EXPECT_EQ(form.slot(0).msg, "900");
  EXPECT_EQ(form.slot(1).msg, "4");
  EXPECT_EQ(repaints.count, 1);
}

}  // namespace
}  // namespace karvel
