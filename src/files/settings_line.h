#pragma once
// One line of the settings file. Lines end with CR alone, so a value whose
// line would hold a CR is written in an escaped form of this program's own;
// every other value is written exactly as the plain layout has it, which
// keeps ordinary files readable by anything that reads the layout.
//
// An escaped line starts with the byte 0xFF, which no valid UTF-8 text and
// no graphic command ("<bmp>...", "<pcx>...") ever starts with:
//   0xFF '#' decimal digits   a position (row or column value)
//   0xFF '=' stuffed bytes    a text or graphic line
// In stuffed bytes, CR is written as 0x10 'M' and 0x10 itself as 0x10 'P'
// (0x10 followed by the byte XOR 0x40). A plain line that starts with 0xFF
// is escaped too, so it cannot be mistaken for an escape.

#include <optional>
#include <string>
#include <string_view>

namespace karvel::settings_line {

inline constexpr char line_end = '\r';
inline constexpr char marker = '\xFF';
inline constexpr char position_tag = '#';
inline constexpr char bytes_tag = '=';
inline constexpr char stuffing = '\x10';

// The line for a slider value (without its CR): one UTF-8 character whose
// code is the value, or the escaped number when no such character exists
// (13, surrogates, codes past U+10FFFF).
std::string position(int value);

// The line for a text or a graphic command (without its CR).
std::string bytes(std::string_view value);

// The value of an escaped position line; nullopt for a plain line. Numbers
// too large for an int saturate.
std::optional<int> escaped_position(std::string_view line);

// The value of an escaped text or graphic line; nullopt for a plain line.
std::optional<std::string> escaped_bytes(std::string_view line);

}  // namespace karvel::settings_line
