/*
 * Looks up a preview face's installed family by exact match; unknown names pass through unchanged.
 */
#include "raster/installed_faces.h"

namespace karvel::raster {

std::string_view installed_family(std::string_view preview_face) {
  for (const InstalledFace& f : installed_faces) {
    if (f.preview_face == preview_face) return f.family;
  }
  return preview_face;
}

}  // namespace karvel::raster
