#pragma once

#include <string>

namespace karvel {

// The one text shape every slot reuses. Its rotation is never reset: it
// keeps the last of the four rotations seen.
struct TextShape {
  std::string font = "menlo";
  bool bold = false;
  bool italic = false;
  std::string text;
  double rotation = 0.0;
};

}  // namespace karvel
