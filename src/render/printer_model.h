#pragma once
// What the renderer assumes about the printer, kept in one place so that a
// user with a real printer can calibrate it (docs/PRINTER_MODEL.md). The
// fonts' numbers come from the element catalogue, as the preview's do.

#include <string_view>

#include "form/element_catalogue.h"

namespace karvel::render {

// A resident font: a fixed-pitch cell of this size before "<HW>" and "<SD>".
struct ResidentFontModel {
  std::string_view name;  // "F2"
  std::string_view face;  // the layout preview's screen face
  bool bold = false;
  bool italic = false;
  double cell_width_inches = 0;
  double cell_height_inches = 0;
};

// A scalable face "<RTFn,s>": the preview's face for it.
using ScalableFaceModel = ScreenFace;

struct PrinterModel {
  // Dots per inch of the two resolutions.
  static int dots_per_inch(std::string_view dpi_text);

  // The resident font named, or nullptr for a name the printer lacks.
  static const ResidentFontModel* resident_font(std::string_view name);
  static const ResidentFontModel& default_font();

  // Faces 1 to 10; any other number gets face 1.
  static const ScalableFaceModel& scalable_face(int n);
  // Advance of one character of a scalable face, in ems.
  static constexpr double scalable_advance_em = 0.55;
  static constexpr double points_per_inch = 72;

  // The narrow module width, dots, before the first "<X>" of a job.
  static constexpr int default_module_width = 2;
  // QR module side in dots per "<X>" dot, for "<QR4>" ... (4, 6, 8).
  static int qr_module_side(int variant, int module_width) { return variant * module_width; }
};

}  // namespace karvel::render
