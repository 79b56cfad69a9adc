#pragma once
// Numbers that change from copy to copy: the "~" serial marker and the
// increment.

#include <cstdint>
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

// The message copy `copy_index` starts from, from the index alone: the
// field's `msg` for the first two copies, then `msg` moved on by
// (copy_index - 1) increments with the saturation of one increment at a
// time, the text an increment leaves. The same as data_text's next_message
// taken copy after copy.
std::string copy_message(std::string_view msg, std::string_view inc, int copy_index);

// `value` moved on by `times` steps of `step`, each saturating at the
// limits of a 64-bit integer: the same as `times` saturating_add calls.
std::int64_t advanced_value(std::int64_t value, std::int64_t step, std::int64_t times);

// The number copy `copy_index` prints for a slot whose data can differ
// between copies (a serial marker from copy 0, an increment from copy 1;
// copy 0 of an incremented message prints the message as typed); nothing
// otherwise. Monotone in the copy index.
std::optional<std::int64_t> printed_number(std::string_view msg, std::string_view inc, int copy_index);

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
