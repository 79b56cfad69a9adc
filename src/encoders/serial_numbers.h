#pragma once
// Numbers that change from copy to copy: the "~" serial marker and the
// increment.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One incremented message moved on by a job: the field read `from` when the
// job was built and reads `to` once the job was handed over.
struct MessageAdvance {
  int slot = 0;
  std::string from;
  std::string to;
};
using IncrementAdvance = std::vector<MessageAdvance>;

// What a job built from the form as it is now moves on once it is handed
// to the printer: each incremented message by the increments its copies
// used ("500", inc "5", three copies → "510"). Computed with the job, so a
// later edit of `copies` or `inc` cannot change it.
IncrementAdvance increment_advance(const Form& form);

// Applies a job's advance. A message the operator changed since the job was
// built keeps the operator's text. Requests one repaint when a message moved.
void apply_advance(Form& form, const IncrementAdvance& advance);

// increment_advance and apply_advance at once, for a job of the form as it is.
void advance_increments(Form& form);

}  // namespace karvel
