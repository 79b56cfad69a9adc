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
  const FieldSlot& slot = run.slot(pass);
  double x = slot.column.value() * 0.97 * pass.preview_scale;
  double y = slot.row.value() * 0.999 * pass.preview_scale;
  std::int64_t smaller = form.gwidth < form.gheight ? form.gwidth : form.gheight;
  double pen_units = static_cast<double>(smaller / 2);
  double block_height = pass.size_factor * 0.999 * static_cast<double>(form.gheight);
  double block_width = pass.size_factor * 0.999 * static_cast<double>(form.gwidth);
  Surface& surface = pass.surface;
  surface.colour = 0x008888;
  surface.transparency = 60;
  surface.pen_size = pass.size_factor * 0.999 * pen_units;
  if (!pass.drawing || !surface.drawable()) return;
  pass.preview->push_back(PreviewRect{x, y, block_width / 1.86, block_height / 1.86, surface.colour,
                                      surface.transparency, surface.pen_size, surface.scale_x, surface.scale_y});
}

}  // namespace karvel
