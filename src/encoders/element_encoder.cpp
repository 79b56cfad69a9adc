#include "encoders/element_encoder.h"

#include "encoders/barcode_encoder.h"
#include "encoders/graphic_encoder.h"
#include "encoders/qr_encoder.h"
#include "encoders/rtf_encoder.h"
#include "encoders/text_encoder.h"

namespace karvel {
namespace {

const TextEncoder text_encoder;
const RtfEncoder rtf_encoder;
const BarcodeEncoder barcode_encoder;
const QrEncoder qr_encoder;
const GraphicEncoder graphic_encoder;

}  // namespace

const ElementEncoder* encoder_for_kind(std::string_view kind) {
  if (is_barcode_kind(kind)) return &barcode_encoder;
  if (is_qr_kind(kind)) return &qr_encoder;
  if (is_graphic_element(kind)) return &graphic_encoder;
  if (is_resident_font(kind)) return &text_encoder;
  if (is_scalable_font(kind)) return &rtf_encoder;
  return nullptr;
}

const ElementEncoder& encoder_for_class(std::string_view element_class) {
  if (element_class == "RTF") return rtf_encoder;
  if (element_class == "barcode") return barcode_encoder;
  if (element_class == "2D") return qr_encoder;
  if (element_class == "graphics") return graphic_encoder;
  return text_encoder;
}

void append_pieces(SlotOutput& out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) out.code.append(piece);
}

void draw_block(const SlotInput& in, Surface& surface, SlotOutput& out, const Block& block) {
  surface.colour = block.colour;
  surface.transparency = block.transparency;
  surface.pen_size = in.settings.size_factor * 0.999 * block.pen_units;
  if (!in.drawing || !surface.drawable()) return;
  double x = in.slot.column.value() * 0.97 * in.settings.preview_scale;
  double y = in.slot.row.value() * 0.999 * in.settings.preview_scale;
  out.preview.push_back(PreviewRect{x, y, block.width / 1.86, block.height / 1.86, surface.colour,
                                      surface.transparency, surface.pen_size, surface.scale_x, surface.scale_y});
}

}  // namespace karvel
