#include "encoders/qr_encoder.h"

namespace karvel {

void QrEncoder::first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput&) const {
  run.data_prefix = "{";
  run.data_suffix = "}";
  carry.state.magnification.assign("<X").append(in.slot.width).append(">");
}

void QrEncoder::screen_font(const SlotInput&, CarriedState&, SlotRun& run) const {
  run.barcode_command = "<" + std::string(run.kind) + ">";
  // QR4's modules are the unit: QR6 draws 1.5 times as large, QR8 twice.
  run.qr_module_factor = run.element->qr_module_dots / 4.0;
}

void QrEncoder::assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const {
  append_pieces(out, {run.position, run.magnification_piece, run.barcode_command, run.data_prefix, run.data_text,
                      run.data_suffix});

  // The block stands in for the symbol; QR6's factor 1.5 gives 30 pen units.
  double pen_units = static_cast<int>(run.qr_module_factor) * 30;
  double side = in.settings.size_factor * 0.999 * 180 * run.qr_module_factor;
  draw_block(in, carry.surface, out, {0x000000, 6, pen_units, side, side});
}

}  // namespace karvel
