#pragma once
// Scalable fonts RTF1 to RTF10: the size travels in the font command, and
// the code carries no magnification or scale-down command.

#include "encoders/element_encoder.h"

namespace karvel {

class RtfEncoder final : public ElementEncoder {
 public:
  void first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
  void screen_font(const SlotInput& in, CarriedState& carry, SlotRun& run) const override;
  void assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
};

// For every kind starting with "R", after the screen font: the text size
// from the height and the scalable fonts' screen factors.
void apply_scalable_preview_size(CarriedState& carry, const SlotRun& run);

}  // namespace karvel
