#include "render/printer_model.h"

#include <vector>

#include "form/element_catalogue.h"

namespace karvel::render {
namespace {

// The layout preview draws 110.88 pixels per inch (72 × 1.54), and its
// screen fonts are fixed-pitch faces whose advance is 0.6 em. A resident
// font's cell is its preview glyph box carried back to inches, so a ticket
// prints as the preview shows it; the text size and stretch are the
// catalogue's (form/element_catalogue.cpp).
constexpr double preview_pixels_per_inch = 72 * 1.54;
constexpr double fixed_pitch_advance_em = 0.6;

ResidentFontModel model_of(const ElementKind& kind) {
  const ScreenMetrics& m = kind.metrics;
  return {kind.name,
          kind.face.face,
          kind.face.bold,
          kind.face.italic,
          fixed_pitch_advance_em * m.text_size * m.x_factor / preview_pixels_per_inch,
          m.text_size * m.y_factor / preview_pixels_per_inch};
}

// The resident fonts in the catalogue's order, F2 first.
const std::vector<ResidentFontModel>& resident_fonts() {
  static const std::vector<ResidentFontModel> fonts = [] {
    std::vector<ResidentFontModel> out;
    for (const ElementKind& kind : element_kinds()) {
      if (kind.element_class == ElementClass::text) out.push_back(model_of(kind));
    }
    return out;
  }();
  return fonts;
}

}  // namespace

// "300" is the 305 dpi head; every other text means the 203 dpi head, as
// the slot limits count.
int PrinterModel::dots_per_inch(std::string_view dpi_text) { return dpi_text == "300" ? 305 : 203; }

const ResidentFontModel* PrinterModel::resident_font(std::string_view name) {
  for (const ResidentFontModel& f : resident_fonts()) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Text before any font command, and text in a font the printer lacks,
// prints in F2, the smallest resident font.
const ResidentFontModel& PrinterModel::default_font() { return resident_fonts().front(); }

const ScalableFaceModel& PrinterModel::scalable_face(int n) {
  const ElementKind* kind = find_scalable_face(n);
  if (kind == nullptr) kind = find_scalable_face(1);
  return kind->face;
}

}  // namespace karvel::render
