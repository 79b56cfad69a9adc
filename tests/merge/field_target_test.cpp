/*
 * Tests parse_field_name, which turns a column name into either a SlotTarget (a slot field and a
 * slot index) or a Setting, and type_value, which types a value into a Form through its change
 * rules. Good names are compared by variant alternative and contents; bad names are compared by
 * their exact message and the bad_value kind.
 */
#include "merge/field_target.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel {
namespace {

struct NameCase {
  const char* name;
  const char* text;
  FieldTarget target;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// FieldTarget is a variant, so the alternatives must match before the contents are compared; that
// keeps a SlotTarget from ever being compared with a Setting. Anything that is not a SlotTarget is
// read as a Setting.
bool same(const FieldTarget& a, const FieldTarget& b) {
  if (a.index() != b.index()) return false;
  if (const auto* slot = std::get_if<SlotTarget>(&a)) {
    const auto& other = std::get<SlotTarget>(b);
    return slot->field == other.field && slot->slot == other.slot;
  }
  return std::get<Setting>(a) == std::get<Setting>(b);
}

class FieldNames : public testing::TestWithParam<NameCase> {};

TEST_P(FieldNames, NameTheControl) {
  const Result<FieldTarget> target = parse_field_name(GetParam().text);
  ASSERT_TRUE(target.ok()) << target.error().message;
  EXPECT_TRUE(same(*target, GetParam().target));
}

// Slot indices run from 0 to 18, so font[18] is the last slot accepted; settings such as copies
// take no index.
INSTANTIATE_TEST_SUITE_P(
    Known, FieldNames,
    testing::Values(NameCase{"message", "msg[3]", SlotTarget{SlotField::msg, 3}},
                    NameCase{"increment", "inc[0]", SlotTarget{SlotField::inc, 0}},
                    NameCase{"last_slot", "font[18]", SlotTarget{SlotField::font, 18}},
                    NameCase{"row", "row[2]", SlotTarget{SlotField::row, 2}},
                    NameCase{"copies", "copies", Setting::copies},
                    NameCase{"address", "ip_address", Setting::ip_address}));

struct BadName {
  const char* name;
  const char* text;
  std::string message;
};
void PrintTo(const BadName& c, std::ostream* os) { *os << c.name; }

class FieldNameFault : public testing::TestWithParam<BadName> {};

TEST_P(FieldNameFault, SaysWhatIsWrong) {
  const Result<FieldTarget> target = parse_field_name(GetParam().text);
  ASSERT_FALSE(target.ok()) << "accepted";
  EXPECT_EQ(target.error().message, GetParam().message);
  EXPECT_EQ(target.error().kind, ErrorKind::bad_value);
}

// Each kind of bad name has its own message: an unknown name without brackets, an unknown field
// before brackets, an index past 18 or not a number, a slot field with no index, and an unclosed
// bracket. The empty string is reported as an unknown field.
INSTANTIATE_TEST_SUITE_P(
    Unknown, FieldNameFault,
    testing::Values(BadName{"unknown_setting", "colour", "unknown field 'colour'"},
                    BadName{"unknown_slot_field", "text[1]", "unknown field 'text' in 'text[1]'"},
                    BadName{"slot_out_of_range", "msg[19]", "slot index out of range in 'msg[19]': slots are 0 to 18"},
                    BadName{"slot_not_a_number", "msg[x]",
                            "malformed slot index in 'msg[x]': expected a number from 0 to 18"},
                    BadName{"no_index", "msg", "field 'msg' needs a slot index, e.g. msg[0]"},
                    BadName{"unclosed", "msg[1", "malformed field name 'msg[1': expected NAME[SLOT], e.g. msg[3]"},
                    BadName{"empty", "", "unknown field ''"}));

TEST(FieldTarget, TypingFiresTheChangeRules) {
  Form form;
  int repaints = 0;
  // Counts repaint requests so the test can see that typing fires the form's change rules, not
  // just that the text is stored.
  form.on_repaint_request([&] { ++repaints; });
  type_value(form, SlotTarget{SlotField::msg, 0}, "Ab\xC3\xA9");  // the non-ASCII guard of an F2 slot
  // The stored text keeps "Ab" and loses the bytes after it, so the guard ran as part of typing.
  EXPECT_EQ(form.slot(0).msg, "Ab");
  type_value(form, SlotTarget{SlotField::inc, 0}, "5");  // fires only on leaving the field
  EXPECT_EQ(form.slot(0).inc, "5");
  // At least two repaints are required, so the test fails if only one change rule fires.
  EXPECT_GT(repaints, 1);
}

}  // namespace
}  // namespace karvel
