#include "encoders/qr_encoder.h"

namespace karvel {

bool is_qr_kind(std::string_view kind) { return kind == "QR4" || kind == "QR6" || kind == "QR8"; }

void QrEncoder::first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput&) const {
  run.data_prefix = "{";
  run.data_suffix = "}";
  carry.state.magnification.assign("<X").append(in.slot.width).append(">");
  run.element_class = "2D";
}

void QrEncoder::screen_font(const SlotInput&, CarriedState&, SlotRun& run) const {
  run.barcode_command = "<" + std::string(run.kind) + ">";
  run.qr_module_factor = run.kind == "QR4" ? 1.0 : run.kind == "QR6" ? 1.5 : 2.0;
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
