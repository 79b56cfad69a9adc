#pragma once
// QR codes QR4, QR6 and QR8: the data between braces, no rotation in the
// code, a dark block in the preview.

#include "encoders/element_encoder.h"

namespace karvel {

class QrEncoder final : public ElementEncoder {
 public:
  void first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
  void screen_font(const SlotInput& in, CarriedState& carry, SlotRun& run) const override;
  void assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
};

}  // namespace karvel
