#pragma once
// The names by which a control of the form is addressed from outside the
// window ("msg[3]", "row[0]", "copies"), and typing a value into the control
// so that its change rules fire as the operator's edit would.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "error/result.h"
#include "form/form.h"

namespace karvel {

struct SlotTarget {
  SlotField field;
  int slot;
  bool operator==(const SlotTarget&) const = default;
};

using FieldTarget = std::variant<SlotTarget, Setting>;

// "row[3]", "msg[0]", "dpi" and the like; else an error of kind bad_value
// naming the problem: an unknown name, a malformed or missing slot index, a
// slot outside 0 to 18.
Result<FieldTarget> parse_field_name(std::string_view name);

// True for the sliders (row, column), which take a whole number.
bool takes_whole_number(const FieldTarget& target);

// A whole decimal number within int range, optional minus sign, nothing else.
bool parse_whole_number(std::string_view text, int& value);

// Why a `copies` value given from outside the window (--set, a merge's
// copies column, a form sent over HTTP) is refused, or nothing. The pass
// makes the whole part of Val(copies) copies, none below 1 and at most
// max_copies, so a value that makes no copy ("-1", "abc", "", "0x10", "0")
// would send an empty job, and one past the cap a job cut short. The
// window's own copies field keeps the pass's reading.
std::optional<std::string> copies_fault(std::string_view copies);

// A slider is given the value (which must parse as a whole number); a text
// field or combo box the text, then it loses the focus.
void type_value(Form& form, const FieldTarget& target, std::string_view value);

}  // namespace karvel
