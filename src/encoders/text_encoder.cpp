/*
 * Encodes resident-font text slots: the first dispatch decides the modal font and magnification
 * commands, the screen font takes the preview face, size and scales from the catalogue row, and
 * assembly joins the pieces in printer order.
 */
#include "encoders/text_encoder.h"

#include "form/utf8.h"

namespace karvel {

std::string preview_text(std::string_view data_text, std::string_view encoding) {
  if (encoding == "ANSI") return utf8::through_windows_1252(data_text);
  return std::string(data_text);
}

void TextEncoder::first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput&) const {
  EncoderState& state = carry.state;
  // Swapping the kind in makes the font command appear only on a change: F3 after F3 leaves it
  // empty.
  std::string previous = std::move(state.resident_font);
  state.resident_font = std::string(run.kind);
  state.font_command.clear();
  if (previous != run.kind) {
    state.font_command.reserve(run.kind.size() + 2);
    state.font_command.append("<").append(run.kind).append(">");
  }
  // Always rebuilt (height 2, width 3 gives <HW2,3>); encode_slot compares it with the previous
  // value before writing it.
  state.magnification.assign("<HW").append(run.height).append(",").append(in.slot.width).append(">");
}

void TextEncoder::screen_font(const SlotInput&, CarriedState& carry, SlotRun& run) const {
  // Runs only when encoder_for_kind found a catalogue row, so the element is present.
  const ElementKind& kind = *run.element;
  carry.shape.font = std::string(kind.face.face);
  carry.shape.bold = kind.face.bold;
  carry.shape.italic = kind.face.italic;
  carry.state.text_size = kind.metrics.text_size;
  carry.surface.scale_x = run.h_mag * kind.metrics.x_factor;
  carry.surface.scale_y = run.v_mag * kind.metrics.y_factor;
}

void TextEncoder::assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const {
  if (in.drawing) carry.shape.text = preview_text(run.data_text, in.settings.encoding);
  append_pieces(out, {run.rotation_piece, run.position, run.magnification_piece, carry.state.font_command,
                      carry.state.scale_down, run.data_text});
}

}  // namespace karvel
