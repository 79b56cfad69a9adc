#pragma once
// Building forms for tests: the design-time form with the slot limits the
// window gives it at start-up, and one call per slot instead of nine.

#include <string>
#include <string_view>

#include "form/form.h"

namespace karvel::testing {

// A slot as the tests describe it; the defaults are the design-time values.
struct SlotSpec {
  std::string font = "F2";
  int row = 0;
  int column = 0;
  std::string height = "1";
  std::string width = "1";
  std::string sd = "1";
  std::string rot = "0";
  std::string msg;
  std::string inc;
};

// Design-time form plus the start-up slot limits (659 rows, 1187 columns).
Form blank_form();

// Writes every field of `spec` into slot `slot` through the form's setters.
void put(Form& form, int slot, const SlotSpec& spec);

std::string repeat(std::string_view text, int times);

// Counts the repaint requests a form makes.
struct RepaintCounter {
  int count = 0;
  void attach(Form& form) {
    form.on_repaint_request([this] { ++count; });
  }
};

}  // namespace karvel::testing
