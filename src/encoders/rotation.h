#pragma once
// The rotation stage: the modal rotation command, the text shape's angle,
// the barcode orientation letter and the magnification exchange of
// quarter turns.

#include "encoders/carried_state.h"
#include "encoders/slot_input.h"
#include "encoders/slot_run.h"

namespace karvel {

void apply_rotation(const SlotInput& in, CarriedState& carry, SlotRun& run);

}  // namespace karvel
