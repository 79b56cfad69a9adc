#pragma once
// A form built from fuzz input: a sequence of edits, each made through the
// form's setters as the operator would make it, so the change rules fire.

#include <fuzzer/FuzzedDataProvider.h>

#include "form/form.h"

namespace karvel::fuzz {

// Starts from the demonstration ticket and applies up to 64 edits. Copies
// stay at most 4, so one input takes milliseconds, not minutes.
Form form_from_input(FuzzedDataProvider& input);

}  // namespace karvel::fuzz
