#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/display_list.h"
#include "form/field_write.h"

namespace karvel {

// What one slot produces. The pass reuses one output for every slot, so
// clear() keeps the memory.
struct SlotOutput {
  std::string code;                 // the slot's pieces, in order
  // A graphic slot's command with the file's bytes, read in place from the
  // form; it follows `code`. Left out of `code` so that a large graphic is
  // copied only where the print text is built as one string.
  std::string_view graphic;
  bool reaches_ticket_code = true;  // graphic slots go to the print text only
  DisplayList preview;              // empty unless the slot is drawn
  std::vector<FieldWrite> writes;   // field writes the slot asks for, in order
  std::optional<std::string> next_message;  // the incremented message the next copy starts from

  void clear() {
    code.clear();
    graphic = {};
    reaches_ticket_code = true;
    preview.clear();
    writes.clear();
    next_message.reset();
  }
};

}  // namespace karvel
