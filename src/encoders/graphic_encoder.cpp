#include "encoders/graphic_encoder.h"

namespace karvel {

void GraphicEncoder::assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const {
  append_pieces(out, {run.position, run.magnification_piece, run.rotation_piece, run.graphic_position});
  out.graphic = in.graphic;
  out.reaches_ticket_code = false;

  // A translucent block of the last imported graphic's size; the pen is half
  // the smaller side wide so the outline fills the block.
  std::int64_t width = in.settings.graphic_width;
  std::int64_t height = in.settings.graphic_height;
  std::int64_t smaller = width < height ? width : height;
  double pen_units = static_cast<double>(smaller / 2);
  double block_width = in.settings.size_factor * 0.999 * static_cast<double>(width);
  double block_height = in.settings.size_factor * 0.999 * static_cast<double>(height);
  draw_block(in, carry.surface, out, {0x008888, 60, pen_units, block_width, block_height});
}

}  // namespace karvel
