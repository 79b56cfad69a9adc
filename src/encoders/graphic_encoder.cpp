#include "encoders/graphic_encoder.h"

namespace karvel {

bool is_graphic_element(std::string_view kind) { return kind == "BMP" || kind == "PCX"; }

void GraphicEncoder::screen_font(PassContext&, SlotRun& run) const { run.element_class = "graphics"; }

void GraphicEncoder::assemble(PassContext& pass, SlotRun& run) const {
  std::string& copy = *pass.copy_text;
  copy.append(run.position);
  copy.append(run.magnification_piece);
  copy.append(run.rotation_piece);
  copy.append(run.graphic_position);
  copy.append(pass.form.graphics.at(static_cast<std::size_t>(run.index)));

  // A translucent block of the last imported graphic's size; the pen is half
  // the smaller side wide so the outline fills the block.
  const Form& form = pass.form;
  std::int64_t smaller = form.gwidth < form.gheight ? form.gwidth : form.gheight;
  double pen_units = static_cast<double>(smaller / 2);
  double block_width = pass.size_factor * 0.999 * static_cast<double>(form.gwidth);
  double block_height = pass.size_factor * 0.999 * static_cast<double>(form.gheight);
  draw_block(pass, run, {0x008888, 60, pen_units, block_width, block_height});
}

}  // namespace karvel
