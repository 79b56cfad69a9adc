/*
 * Turns --set text into a FieldAssignment and applies it by typing the value into the named
 * control.
 */
#include "cli/field_assignment.h"


namespace karvel::cli {

Result<FieldAssignment> parse_assignment(std::string_view text) {
  // Splits at the first '=', so the value may contain '=': "msg[0]=A=B" gives the value "A=B".
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    return Error{ErrorKind::bad_value, "malformed --set '" + std::string(text) + "': expected NAME=VALUE"};
  }
  Result<FieldTarget> target = parse_field_name(text.substr(0, equals));
  if (!target) return target.error();
  FieldAssignment assignment{*target, std::string(text.substr(equals + 1))};
  int value = 0;
  // Only targets taking a whole number are checked here; the parsed number is thrown away and the
  // text is kept as given.
  if (takes_whole_number(assignment.target) && !parse_whole_number(assignment.value, value)) {
    return Error{ErrorKind::bad_value,
                 "not a slider position in --set '" + std::string(text) + "': expected a whole number"};
  }
  return assignment;
}

void apply(Form& form, const FieldAssignment& assignment) { type_value(form, assignment.target, assignment.value); }

}  // namespace karvel::cli
