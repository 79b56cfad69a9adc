#pragma once
// Graphic slots BMP and PCX: the file's bytes go to the printer inside the
// slot's graphic command, never into the ticket code pane.

#include "encoders/element_encoder.h"

namespace karvel {

class GraphicEncoder final : public ElementEncoder {
 public:
  void assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
};

}  // namespace karvel
