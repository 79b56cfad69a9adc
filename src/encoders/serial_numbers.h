#pragma once
// Numbers that change from copy to copy: the "~" serial marker and the
// increment.

#include <optional>
#include <string>
#include <string_view>

namespace karvel {

class Form;

struct DataText {
  std::string text;                        // what the slot prints
  std::optional<std::string> next_message; // the incremented message, when an increment applied
};

// Stage 8 for one copy. `msg` is the message this copy starts from: the
// field's value on the first copy, the previous copy's incremented message
// after it.
DataText data_text(std::string_view msg, std::string_view inc, int copy_index);

// True when a slot's printed data can differ between copies.
bool varies_by_copy(std::string_view msg, std::string_view inc);

// Run once a job has really been handed to the printer: moves every
// incremented message on by the increments its copies used, so the next job
// continues the run ("500", inc "5", three copies → the field reads "510").
// Requests one repaint when a message changed.
void advance_increments(Form& form);

}  // namespace karvel
