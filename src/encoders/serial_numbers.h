#pragma once
// Numbers that change from copy to copy: the "~" serial marker and the
// increment.

#include <optional>
#include <string>
#include <string_view>

namespace karvel {

struct DataText {
  std::string text;                        // what the slot prints
  std::optional<std::string> next_message; // the incremented message, when an increment applied
};

// The data text of one copy. `msg` is the message this copy starts from: the
// field's value on the first copy, the previous copy's incremented message
// after it.
DataText data_text(std::string_view msg, std::string_view inc, int copy_index);

// True when a slot's printed data can differ between copies.
bool varies_by_copy(std::string_view msg, std::string_view inc);

// The message a run of `copies` copies leaves for the next job, when it
// differs from `msg`: "500", inc "5", three copies → "510". Nothing for a
// serial-marked message, no increment or fewer than two copies.
std::optional<std::string> message_after_run(std::string_view msg, std::string_view inc, int copies);

}  // namespace karvel
