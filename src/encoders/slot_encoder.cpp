#include "encoders/slot_encoder.h"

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

// A fresh text shape for the slot; its rotation carries on.
void reset_shape(TextShape& shape) {
  shape.font = "menlo";
  shape.bold = false;
  shape.italic = false;
  shape.text.clear();
}

// Every kind but the scalable fonts takes its magnification from the fields.
void magnification_from_fields(const SlotInput& in, Surface& surface, SlotRun& run) {
  if (run.kind.substr(0, 3) == "RTF") return;
  run.h_mag = val(in.slot.width);
  run.v_mag = val(run.height);
  surface.scale_y = run.v_mag;
  surface.scale_x = run.h_mag;
}

// The digit as typed goes into the command, its value into the preview. An
// empty field repeats what an earlier slot left.
void apply_scale_down(const SlotInput& in, EncoderState& state, SlotRun& run) {
  if (in.slot.sd.empty()) return;
  state.scale_down.assign("<SD").append(in.slot.sd).append(">");
  double factor = 1.0 / val(in.slot.sd);  // IEEE: "0" gives infinity, the preview copes
  run.h_mag *= factor;
  run.v_mag *= factor;
}

void place_commands(const SlotInput& in, SlotRun& run) {
  run.position = command("<RC", in.slot.row.value(), in.slot.column.value());
  run.graphic_position = command("<SP", in.slot.row.value(), in.slot.column.value());
}

// Dividing by the surface scale keeps the anchor at the dot position while
// the glyphs grow with the scale.
void place_preview(const SlotInput& in, const CarriedState& carry, SlotOutput& out) {
  const Surface& surface = carry.surface;
  if (!in.drawing || carry.shape.text.empty() || !surface.drawable()) return;
  PreviewText item;
  item.text = carry.shape.text;
  item.font = carry.shape.font;
  item.bold = carry.shape.bold;
  item.italic = carry.shape.italic;
  item.size = carry.state.text_size;
  item.rotation = carry.shape.rotation;
  item.scale_x = surface.scale_x;
  item.scale_y = surface.scale_y;
  item.x = in.slot.column.value() * 0.97 * in.settings.preview_scale / surface.scale_x;
  item.y = in.slot.row.value() * 0.999 * 0.98 * in.settings.preview_scale / surface.scale_y;
  out.preview.push_back(std::move(item));
}

}  // namespace

void encode_slot(const SlotInput& in, CarriedState& carry, SlotOutput& out) {
  out.clear();
  SlotRun run;
  run.kind = in.slot.font;
  run.msg = in.msg;
  run.height = in.slot.height;
  run.element = find_element_kind(run.kind);
  const ElementEncoder* kind_encoder = encoder_for_kind(run.element);

  reset_shape(carry.shape);
  std::string previous_magnification = carry.state.magnification;
  if (kind_encoder) kind_encoder->first_dispatch(in, carry, run, out);
  magnification_from_fields(in, carry.surface, run);
  if (previous_magnification != carry.state.magnification) run.magnification_piece = carry.state.magnification;
  apply_rotation(in, carry, run);
  DataText data = data_text(run.msg, in.slot.inc, in.copy_index);
  run.data_text = std::move(data.text);
  apply_scale_down(in, carry.state, run);
  if (kind_encoder) kind_encoder->screen_font(in, carry, run);
  if (!run.kind.empty() && run.kind.front() == 'R') apply_scalable_preview_size(carry, run);
  place_commands(in, run);
  assembling_encoder(run.element).assemble(in, carry, run, out);
  place_preview(in, carry, out);
  carry.surface.scale_x = 1.0;
  carry.surface.scale_y = 1.0;
  out.next_message = std::move(data.next_message);
}

}  // namespace karvel
