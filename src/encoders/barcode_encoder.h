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

// The row of "X" the preview shows in place of the bars: one per message
// character for code39 and code128, one per two for the others.
std::string bar_placeholder(const LinearSymbolFacts& bars, std::string_view msg);

// UPC and EAN13 data cut into halves framed by "J", "K" and "L"; delimited
// data unchanged. Nothing is filled in when the data is short.
std::string barcode_data_text(const LinearSymbolFacts& bars, std::string_view data);

}  // namespace karvel
