#pragma once
// The slot encoder: the fixed sequence of stages every field slot passes
// through, whatever its kind. The element encoders plug into the first
// dispatch, the screen font and the assembly.

#include "encoders/carried_state.h"
#include "encoders/slot_input.h"
#include "encoders/slot_output.h"

namespace karvel {

// Encodes one slot for the current copy into `out` (cleared first): its
// pieces, its preview items, the field writes it asks for and, when an
// increment applied, the message the next copy starts from. `carry` goes on
// to the next slot.
void encode_slot(const SlotInput& in, CarriedState& carry, SlotOutput& out);

}  // namespace karvel
