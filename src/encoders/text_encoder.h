#pragma once
// Resident fonts F2 to F13: the text class.

#include "encoders/element_encoder.h"

namespace karvel {

class TextEncoder final : public ElementEncoder {
 public:
  void first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
  void screen_font(const SlotInput& in, CarriedState& carry, SlotRun& run) const override;
  void assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
};

// The text as the preview shows it: through Windows-1252 for "ANSI".
std::string preview_text(std::string_view data_text, std::string_view encoding);

}  // namespace karvel
