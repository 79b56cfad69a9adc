#pragma once
// Finds the font file for a preview face through fontconfig. A family that
// is not installed falls back to `fallback_family`, and the fallback is
// noted once per process, so a missing font package never goes unsaid.

#include <string>
#include <string_view>

namespace karvel::raster {

struct ResolvedFace {
  std::string file;   // empty: no font at all could be found
  int index = 0;      // face within the file
  std::string family; // the family the file holds
  bool embolden = false;  // the family has no bold: thicken the outlines
  bool slant = false;     // the family has no italic: slant the outlines
  // Set only the first time this face is resolved to a fallback in the
  // process: what was wanted and what prints instead.
  std::string note;
};

// `family` is an installed family name (installed_faces.h). Thread-safe;
// results are kept for the life of the process, but a failure is not: the
// font set-up is tried again on a later call.
ResolvedFace resolve_face(std::string_view family, bool bold, bool italic);

// Sets the fonts up now rather than at the first ticket drawn (a server,
// before it counts the descriptors it holds).
void prepare_fonts();

}  // namespace karvel::raster
