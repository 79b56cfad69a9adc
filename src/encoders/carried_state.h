#pragma once

#include "encoders/encoder_state.h"
#include "encoders/surface.h"
#include "encoders/text_shape.h"

namespace karvel {

// What the slot encoder carries from one slot to the next within a pass.
struct CarriedState {
  EncoderState state;
  Surface surface;
  TextShape shape;
};

}  // namespace karvel
