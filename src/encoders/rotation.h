#pragma once
// The rotation stage: the modal rotation command, the text shape's angle,
// the barcode orientation letter and the magnification exchange of
// quarter turns.

#include "encoders/encoder_state.h"

namespace karvel {

void apply_rotation(PassContext& pass, SlotRun& run);

}  // namespace karvel
