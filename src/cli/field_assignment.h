#pragma once
// `--set NAME=VALUE`: one value typed into one control of the form, which
// is then left, so the control's change rules fire as the operator's edit
// would. The names are those of merge/field_target.h.

#include <string>
#include <string_view>

#include "error/result.h"
#include "form/form.h"
#include "merge/field_target.h"

namespace karvel::cli {

struct FieldAssignment {
  FieldTarget target;
  std::string value;  // as given: no mask, nothing trimmed
};

// Parses "row[3]=10", "msg[0]=HELLO", "dpi=300" and the like; or an Error
// naming the problem: no "=", an unknown name, a slot index outside 0 to
// 18, a slider value that is not a whole number within int range.
Result<FieldAssignment> parse_assignment(std::string_view text);

// A slider is given the value; a text field or combo box the text, then it
// loses the focus.
void apply(Form& form, const FieldAssignment& assignment);

}  // namespace karvel::cli
