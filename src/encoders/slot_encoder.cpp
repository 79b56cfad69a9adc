#include "encoders/slot_encoder.h"

#include "encoders/barcode_encoder.h"
#include "encoders/element_encoder.h"
#include "encoders/rotation.h"
#include "encoders/rtf_encoder.h"
#include "encoders/serial_numbers.h"
#include "form/val.h"

namespace karvel {
namespace {

std::string command(std::string_view name, int row, int column) {
  std::string out(name);
  out.append(std::to_string(row)).append(",").append(std::to_string(column)).append(">");
  return out;
}

}  // namespace

std::optional<std::string> encode_slot(PassContext& pass, int index, std::string_view msg) {
  const FieldSlot& slot = pass.form.slot(index);
  SlotRun run;
  run.index = index;
  run.kind = slot.font;
  run.msg = msg;
  const ElementEncoder* kind_encoder = encoder_for_kind(run.kind);

  // 1. Fresh text shape (its rotation carries on).
  pass.shape.font = "menlo";
  pass.shape.bold = false;
  pass.shape.italic = false;
  pass.shape.text.clear();
  // 2. Bar placeholder, used only by barcodes.
  run.bar_placeholder = bar_placeholder(run.kind, run.msg);
  // 3.
  std::string previous_magnification = pass.state.magnification;
  // 4. First kind dispatch.
  if (kind_encoder) kind_encoder->first_dispatch(pass, run);
  // 5. Magnification from the fields, except for scalable fonts.
  if (run.kind.substr(0, 3) != "RTF") {
    run.h_mag = val(slot.width);
    run.v_mag = val(slot.height);
    pass.surface.scale_y = run.v_mag;
    pass.surface.scale_x = run.h_mag;
  }
  // 6.
  if (previous_magnification != pass.state.magnification) run.magnification_piece = pass.state.magnification;
  // 7.
  apply_rotation(pass, run);
  // 8.
  DataText data = data_text(run.msg, slot.inc, pass.copy_index);
  run.data_text = std::move(data.text);
  // 9. Scale-down: the digit as typed into the command, its value into the
  // preview. An empty field repeats what an earlier slot left.
  if (!slot.sd.empty()) {
    pass.state.scale_down.assign("<SD").append(slot.sd).append(">");
    double factor = 1.0 / val(slot.sd);  // IEEE: "0" gives infinity, the preview copes
    run.h_mag *= factor;
    run.v_mag *= factor;
  }
  // 10. Second kind dispatch.
  if (kind_encoder) kind_encoder->screen_font(pass, run);
  // 11.
  if (!run.kind.empty() && run.kind.front() == 'R') apply_scalable_preview_size(pass, run);
  // 12.
  run.position = command("<RC", slot.row.value(), slot.column.value());
  run.graphic_position = command("<SP", slot.row.value(), slot.column.value());
  // 13.
  encoder_for_class(run.element_class).assemble(pass, run);
  // 14. Place the shape: dividing by the surface scale keeps the anchor at
  // the dot position while the glyphs grow with the scale.
  if (pass.drawing && !pass.shape.text.empty() && pass.surface.drawable()) {
    PreviewText item;
    item.text = pass.shape.text;
    item.font = pass.shape.font;
    item.bold = pass.shape.bold;
    item.italic = pass.shape.italic;
    item.size = pass.state.text_size;
    item.rotation = pass.shape.rotation;
    item.scale_x = pass.surface.scale_x;
    item.scale_y = pass.surface.scale_y;
    item.x = slot.column.value() * 0.97 * pass.preview_scale / pass.surface.scale_x;
    item.y = slot.row.value() * 0.999 * 0.98 * pass.preview_scale / pass.surface.scale_y;
    pass.preview->push_back(std::move(item));
  }
  pass.surface.scale_x = 1.0;
  pass.surface.scale_y = 1.0;
  return std::move(data.next_message);
}

}  // namespace karvel
