#pragma once
// The preview as plain values: what the paint pass would draw, in the order
// it draws it. One painter (in the window) turns this into pixels.

#include <string>
#include <variant>
#include <vector>

#include "form/rgb.h"

namespace karvel {

// A text shape drawn at (x, y) on a surface scaled by scale_x, scale_y:
// the anchor lands at (x * scale_x, y * scale_y) window pixels and the
// glyphs are stretched by the scales. The shape is rotated about its
// top-left anchor.
struct PreviewText {
  std::string text;  // UTF-8, already through the preview's character set
  std::string font;  // "menlo", "courier new", "courier", "comic sans MS", "verdana"
  bool bold = false;
  bool italic = false;
  int size = 0;           // points; 0 means the platform default
  double rotation = 0.0;  // radians, clockwise on screen
  double scale_x = 1.0;
  double scale_y = 1.0;
  double x = 0.0;
  double y = 0.0;

  bool operator==(const PreviewText&) const = default;
};

// A rectangle outline on a surface scaled by scale_x, scale_y.
struct PreviewRect {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  Rgb colour = 0;
  int transparency = 0;  // percent: 0 opaque, 100 invisible
  double pen_size = 1.0;
  double scale_x = 1.0;
  double scale_y = 1.0;

  bool operator==(const PreviewRect&) const = default;
};

using PreviewItem = std::variant<PreviewText, PreviewRect>;
using DisplayList = std::vector<PreviewItem>;

}  // namespace karvel
