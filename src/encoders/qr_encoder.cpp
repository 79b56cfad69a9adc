#include "encoders/qr_encoder.h"

namespace karvel {

bool is_qr_kind(std::string_view kind) { return kind == "QR4" || kind == "QR6" || kind == "QR8"; }

void QrEncoder::first_dispatch(PassContext& pass, SlotRun& run) const {
  run.data_prefix = "{";
  run.data_suffix = "}";
  pass.state.magnification.assign("<X").append(run.slot(pass).width).append(">");
  run.element_class = "2D";
}

void QrEncoder::screen_font(PassContext&, SlotRun& run) const {
  run.barcode_command = "<" + std::string(run.kind) + ">";
  run.qr_module_factor = run.kind == "QR4" ? 1.0 : run.kind == "QR6" ? 1.5 : 2.0;
}

void QrEncoder::assemble(PassContext& pass, SlotRun& run) const {
  append_visible(pass, run.position);
  append_visible(pass, run.magnification_piece);
  append_visible(pass, run.barcode_command);
  append_visible(pass, run.data_prefix);
  append_visible(pass, run.data_text);
  append_visible(pass, run.data_suffix);

  // The block stands in for the symbol; QR6's factor 1.5 gives 30 pen units.
  const FieldSlot& slot = run.slot(pass);
  double x = slot.column.value() * 0.97 * pass.preview_scale;
  double y = slot.row.value() * 0.999 * pass.preview_scale;
  double pen_units = static_cast<int>(run.qr_module_factor) * 30;
  double side = pass.size_factor * 0.999 * 180 * run.qr_module_factor;
  Surface& surface = pass.surface;
  surface.colour = 0x000000;
  surface.transparency = 6;
  surface.pen_size = pass.size_factor * 0.999 * pen_units;
  if (!pass.drawing || !surface.drawable()) return;
  pass.preview->push_back(PreviewRect{x, y, side / 1.86, side / 1.86, surface.colour, surface.transparency,
                                      surface.pen_size, surface.scale_x, surface.scale_y});
}

}  // namespace karvel
