#pragma once
// Linear barcodes I25, UPC, EAN13, code39 and code128.

#include "encoders/element_encoder.h"

namespace karvel {

class BarcodeEncoder final : public ElementEncoder {
 public:
  void first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
  void screen_font(const SlotInput& in, CarriedState& carry, SlotRun& run) const override;
  void assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const override;
};

bool is_barcode_kind(std::string_view kind);

// The row of "X" the preview shows in place of the bars: one per message
// character for code39 and code128, one per two for the others.
std::string bar_placeholder(std::string_view kind, std::string_view msg);

// UPC and EAN13 data cut into halves framed by "J", "K" and "L"; other
// kinds unchanged. Nothing is filled in when the data is short.
std::string barcode_data_text(std::string_view kind, std::string_view data);

}  // namespace karvel
