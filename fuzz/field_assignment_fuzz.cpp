// `--set NAME=VALUE` over any text: either a clear refusal (an Error) or an
// assignment that applies to the form without harm.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/field_assignment.h"
#include "form/startup_defaults.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  karvel::Result<karvel::cli::FieldAssignment> parsed = karvel::cli::parse_assignment(text);
  if (!parsed) {
    FUZZ_CHECK(!parsed.error().message.empty());
    return 0;
  }
  const karvel::cli::FieldAssignment& assignment = *parsed;
  // The value is everything after the first "=", exactly as given.
  std::size_t equals = text.find('=');
  FUZZ_CHECK(equals != std::string_view::npos);
  FUZZ_CHECK(assignment.value == text.substr(equals + 1));
  if (auto* target = std::get_if<karvel::SlotTarget>(&assignment.target)) {
    FUZZ_CHECK(target->slot >= 0 && target->slot < karvel::Form::slot_count);
  }
  karvel::Form form;
  karvel::apply_startup_defaults(form);
  karvel::cli::apply(form, assignment);
  return 0;
}
