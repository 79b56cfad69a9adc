#pragma once
// Form texts are UTF-8; the rules count and cut them in characters (code
// points). A byte that does not start a valid sequence counts as one
// character whose code is the byte's value, so nothing is ever lost.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace karvel::utf8 {

std::size_t length(std::string_view text);

// Code of the last character, or -1 for an empty text.
std::int32_t last_code(std::string_view text);

// `text` without its last character.
std::string_view drop_last(std::string_view text);

// The characters from `first` (0-based), at most `count` of them.
std::string_view mid(std::string_view text, std::size_t first, std::size_t count);

// The character with code `code`, UTF-8 encoded (1 to 4 bytes).
std::string encode(std::uint32_t code);

// Decodes the character at `pos`, advancing `pos` past it.
std::uint32_t decode_next(std::string_view text, std::size_t& pos);

// True for a character Windows-1252 has a byte for.
bool in_windows_1252(std::uint32_t code);

// The text as Windows-1252 can show it: every character outside that code
// page becomes "?". The result is UTF-8 again, ready to be drawn.
std::string through_windows_1252(std::string_view text);

}  // namespace karvel::utf8
