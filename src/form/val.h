#pragma once
// Numbers read from form texts. No field is validated: a text that does not
// start with a number reads as 0, and nothing here can overflow.

#include <cstdint>
#include <string_view>

namespace karvel {

// The value of the decimal number at the start of `text` ("12.5~" → 12.5,
// "1e3" → 1000, "abc" → 0). Leading blanks are skipped. Out-of-range
// exponents give ±infinity, never undefined behaviour.
double val(std::string_view text);

// The whole number at the start of `text` ("12.5" → 12, "-7x" → -7),
// 0 when there is none; saturates at the int64 limits.
std::int64_t integer_value(std::string_view text);

// Floating point to integer, truncated toward zero, saturating at the
// target's limits; NaN gives 0.
std::int64_t saturate_to_int64(double value);
int saturate_to_int(double value);

// a + b without overflow.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);

}  // namespace karvel
