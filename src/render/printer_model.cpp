#include "render/printer_model.h"

#include <array>

namespace karvel::render {
namespace {

// The layout preview draws 110.88 pixels per inch (72 × 1.54), and its
// screen fonts are fixed-pitch faces whose advance is 0.6 em. A resident
// font's cell is its preview glyph box carried back to inches, so a ticket
// prints as the preview shows it. To calibrate, print a line of 20
// characters in each font and put the measured inches here.
constexpr double preview_pixels_per_inch = 72 * 1.54;
constexpr double fixed_pitch_advance_em = 0.6;

constexpr ResidentFontModel font(std::string_view name, std::string_view face, bool bold, bool italic,
                                 double text_size, double x_factor, double y_factor) {
  return {name, face, bold, italic, fixed_pitch_advance_em * text_size * x_factor / preview_pixels_per_inch,
          text_size * y_factor / preview_pixels_per_inch};
}

// Name, preview face, bold, italic, then the preview's text size and its
// horizontal and vertical stretch for that font.
constexpr std::array<ResidentFontModel, 8> resident_fonts = {{
    font("F2", "courier new", true, false, 7, 1.22, 1.4),
    font("F3", "menlo", false, false, 12, 1.48, 1.36),
    font("F6", "menlo", false, false, 22, 1.34, 1.3),
    font("F9", "menlo", false, false, 11, 1, 1),
    font("F10", "courier", true, false, 24, 1.021, 1),
    font("F11", "courier new", false, true, 27, 0.84, 0.92),
    font("F12", "menlo", true, false, 39, 1.05, 1.2),
    font("F13", "courier", false, false, 13, 1.35, 1.37),
}};

// The preview's faces for RTF1 to RTF10.
constexpr std::array<ScalableFaceModel, 10> scalable_faces = {{
    {"comic sans MS", false, false},
    {"comic sans MS", false, false},
    {"verdana", false, false},
    {"verdana", false, false},
    {"verdana", false, false},
    {"verdana", false, false},
    {"menlo", false, false},
    {"menlo", true, false},
    {"menlo", false, true},
    {"menlo", true, true},
}};

}  // namespace

// "300" is the 305 dpi head; every other text means the 203 dpi head, as
// the slot limits count.
int PrinterModel::dots_per_inch(std::string_view dpi_text) { return dpi_text == "300" ? 305 : 203; }

const ResidentFontModel* PrinterModel::resident_font(std::string_view name) {
  for (const ResidentFontModel& f : resident_fonts) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Text before any font command, and text in a font the printer lacks,
// prints in F2, the smallest resident font.
const ResidentFontModel& PrinterModel::default_font() { return resident_fonts[0]; }

const ScalableFaceModel& PrinterModel::scalable_face(int n) {
  if (n < 1 || n > static_cast<int>(scalable_faces.size())) return scalable_faces[0];
  return scalable_faces[static_cast<std::size_t>(n - 1)];
}

}  // namespace karvel::render
