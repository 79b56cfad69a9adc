#include "cli/field_assignment.h"

#include "cli/cli_error.h"

namespace karvel::cli {

FieldAssignment parse_assignment(std::string_view text) {
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    throw CliError("malformed --set '" + std::string(text) + "': expected NAME=VALUE");
  }
  FieldAssignment assignment;
  assignment.target = value_or_stop(parse_field_name(text.substr(0, equals)));
  assignment.value = std::string(text.substr(equals + 1));
  int value = 0;
  if (takes_whole_number(assignment.target) && !parse_whole_number(assignment.value, value)) {
    throw CliError("not a slider position in --set '" + std::string(text) + "': expected a whole number");
  }
  return assignment;
}

void apply(Form& form, const FieldAssignment& assignment) { type_value(form, assignment.target, assignment.value); }

}  // namespace karvel::cli
