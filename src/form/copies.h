#pragma once
// How many copies a pass makes from the `copies` text.

#include <string_view>

namespace karvel {

// The whole part of the text's value, none below 1, and at most
// `max_copies` so that a typo such as "1e9" cannot exhaust memory on every
// keystroke.
inline constexpr int max_copies = 100000;
int copy_count(std::string_view copies);

}  // namespace karvel
