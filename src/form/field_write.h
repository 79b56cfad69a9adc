#pragma once

#include <string>

#include "form/form.h"

namespace karvel {

// A write to a slot's text field that an encoder asks for; whoever runs the
// encoder applies it through the form's setters, so the change rules and
// change notices fire as for any other write.
struct FieldWrite {
  int slot = 0;
  SlotField field = SlotField::msg;
  std::string text;

  bool operator==(const FieldWrite&) const = default;
};

}  // namespace karvel
