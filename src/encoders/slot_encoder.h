#pragma once
// The slot encoder: the fixed stage sequence every field slot passes
// through, whatever its kind. The element encoders plug into stages 4, 10
// and 13.

#include <optional>
#include <string>
#include <string_view>

#include "encoders/encoder_state.h"

namespace karvel {

// Encodes slot `index` for the current copy. `msg` is the message this copy
// reads (see data_text); returns the data text's incremented message, if
// an increment applied, so the next copy can start from it.
std::optional<std::string> encode_slot(PassContext& pass, int index, std::string_view msg);

}  // namespace karvel
