#pragma once
// Scalable fonts RTF1 to RTF10: the size travels in the font command, and
// the code carries no magnification or scale-down command.

#include "encoders/element_encoder.h"

namespace karvel {

class RtfEncoder final : public ElementEncoder {
 public:
  void first_dispatch(PassContext& pass, SlotRun& run) const override;
  void screen_font(PassContext& pass, SlotRun& run) const override;
  void assemble(PassContext& pass, SlotRun& run) const override;
};

bool is_scalable_font(std::string_view kind);

// Stage 11, for every kind starting with "R": the text size from the
// height and the scalable fonts' screen factors.
void apply_scalable_preview_size(PassContext& pass, SlotRun& run);

}  // namespace karvel
