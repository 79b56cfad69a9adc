#pragma once
// The largest file of each kind that is read whole, the same for the window
// and the command line: a larger one is refused before it is read, so a
// runaway file cannot exhaust memory. A job is bounded by the print text's
// own limit (max_print_bytes).

#include <cstdint>

namespace karvel {

inline constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

inline constexpr std::uint64_t largest_settings_file = 64 * mebibyte;  // also a session file
inline constexpr std::uint64_t largest_graphic_file = 256 * mebibyte;
inline constexpr std::uint64_t largest_data_file = 256 * mebibyte;  // merge data read whole

// A settings or session file the window writes holds a graphic for every
// slot: the window reads back whatever it can write.
inline constexpr std::uint64_t largest_form_file = largest_settings_file + 19 * largest_graphic_file;

}  // namespace karvel
