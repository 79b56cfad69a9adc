/*
 * Handles the scalable RTF kinds: the first dispatch fixes the size and the font command, the
 * screen font copies the catalogued face, and assembly writes rotation, position, font and data,
 * with the size reaching the preview through apply_scalable_preview_size.
 */
#include "encoders/rtf_encoder.h"

#include <cmath>

#include "encoders/text_encoder.h"
#include "form/val.h"

namespace karvel {

void RtfEncoder::first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const {
  // An empty size is written back into the field so the operator sees it.
  if (run.height.empty()) {
    run.height = "1";
    out.writes.push_back({in.index, SlotField::height, std::string(run.height)});
  }
  // Kind RTF3 at height 12 gives <RTF3,12>; the magnifications stay at 1 because the font command
  // carries the size.
  carry.state.font_command.assign("<").append(run.kind).append(",").append(run.height).append(">");
  run.h_mag = 1.0;
  run.v_mag = 1.0;
  carry.surface.scale_x = 1.0;
  carry.surface.scale_y = 1.0;
}

void RtfEncoder::screen_font(const SlotInput&, CarriedState& carry, SlotRun& run) const {
  const ScreenFace& face = run.element->face;
  carry.shape.font = std::string(face.face);
  carry.shape.bold = face.bold;
  carry.shape.italic = face.italic;
}

void apply_scalable_preview_size(CarriedState& carry, const SlotRun& run) {
  // Height 12.7 truncates to text size 12.
  carry.state.text_size = saturate_to_int(std::trunc(val(run.height)));
  carry.surface.scale_x = run.h_mag * 1.48;
  carry.surface.scale_y = run.v_mag * 1.36;
}

void RtfEncoder::assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const {
  // Only a drawn copy sets the preview text.
  if (in.drawing) carry.shape.text = preview_text(run.data_text, in.settings.encoding);
  append_pieces(out, {run.rotation_piece, run.position, carry.state.font_command, run.data_text});
}

}  // namespace karvel
