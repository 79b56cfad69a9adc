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

// How a run of copies ends for an incremented message: the number its last
// copy printed, and the number the next job starts from (one increment on,
// so no number is printed twice).
struct RunEnd {
  std::string last;  // what the last copy printed
  std::string next;  // what the field holds once the run is handed over
};

// The end of a run of `copies` copies from `msg`, when the field moves:
// "500", inc "5", three copies → last "510", next "515"; one copy → last
// "500", next "505". Nothing for a serial-marked message (it counts from
// the field and never changes it), no increment, no copies, or an increment
// whose whole part is 0 (the field would not move).
std::optional<RunEnd> run_end(std::string_view msg, std::string_view inc, int copies);

}  // namespace karvel
