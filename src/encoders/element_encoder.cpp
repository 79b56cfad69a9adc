/*
 * Keeps one shared encoder per element class and picks the one for a kind, with the text encoder
 * as the fallback for assembling. It also holds helpers the encoders share: append_pieces joins
 * parts onto the slot's code. draw_block sets the surface's colour, transparency and pen size from
 * a block, and adds a preview rectangle when the copy is drawn.
 */
#include "encoders/element_encoder.h"

#include "encoders/barcode_encoder.h"
#include "encoders/graphic_encoder.h"
#include "encoders/qr_encoder.h"
#include "encoders/rtf_encoder.h"
#include "encoders/text_encoder.h"

namespace karvel {
namespace {

// These instances are const and have static storage, so the pointers handed out stay valid for the
// whole program.
const TextEncoder text_encoder;
const RtfEncoder rtf_encoder;
const BarcodeEncoder barcode_encoder;
const QrEncoder qr_encoder;
const GraphicEncoder graphic_encoder;

}  // namespace

const ElementEncoder* encoder_for_kind(const ElementKind* kind) {
  // A null kind or the `none` class has no encoder.
  if (kind == nullptr) return nullptr;
  switch (kind->element_class) {
    case ElementClass::text: return &text_encoder;
    case ElementClass::scalable: return &rtf_encoder;
    case ElementClass::barcode: return &barcode_encoder;
    case ElementClass::qr: return &qr_encoder;
    case ElementClass::graphic: return &graphic_encoder;
    case ElementClass::none: break;
  }
  return nullptr;
}

const ElementEncoder& assembling_encoder(const ElementKind* kind) {
  const ElementEncoder* own = encoder_for_kind(kind);
  // Slots whose kind has no encoder are still assembled, by the text encoder.
  return own != nullptr ? *own : text_encoder;
}

void append_pieces(SlotOutput& out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) out.code.append(piece);
}

void draw_block(const SlotInput& in, Surface& surface, SlotOutput& out, const Block& block) {
  surface.colour = block.colour;
  surface.transparency = block.transparency;
  // The surface is set before the drawing check. A copy that is not drawn therefore carries the
  // same colour, transparency and pen size as a drawn one.
  surface.pen_size = in.settings.size_factor * 0.999 * block.pen_units;
  if (!in.drawing || !surface.drawable()) return;
  double x = in.slot.column.value() * 0.97 * in.settings.preview_scale;
  double y = in.slot.row.value() * 0.999 * in.settings.preview_scale;
  out.preview.push_back(PreviewRect{x, y, block.width / 1.86, block.height / 1.86, surface.colour,
                                      surface.transparency, surface.pen_size, surface.scale_x, surface.scale_y});
}

}  // namespace karvel
