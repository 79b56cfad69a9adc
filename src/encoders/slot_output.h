#pragma once

#include <optional>
#include <string>
#include <vector>

#include "form/display_list.h"
#include "form/field_write.h"

namespace karvel {

// What one slot produces. The pass reuses one output for every slot, so
// clear() keeps the memory.
struct SlotOutput {
  std::string code;                 // the slot's pieces, in order
  bool reaches_ticket_code = true;  // graphic slots go to the print text only
  DisplayList preview;              // empty unless the slot is drawn
  std::vector<FieldWrite> writes;   // field writes the slot asks for, in order
  std::optional<std::string> next_message;  // the incremented message the next copy starts from

  void clear() {
    code.clear();
    reaches_ticket_code = true;
    preview.clear();
    writes.clear();
    next_message.reset();
  }
};

}  // namespace karvel
