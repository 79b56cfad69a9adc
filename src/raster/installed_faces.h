#pragma once
// The preview names its faces as the ticket designer's platform knows them
// ("menlo", "courier new"); these are the installed families that stand in
// for them, the same for the layout preview's screen text and for the
// printed ticket's glyphs, so both show one face.

#include <array>
#include <string_view>

namespace karvel::raster {

struct InstalledFace {
  std::string_view preview_face;  // as the preview and the printer model name it
  std::string_view family;        // the installed family drawn instead
};

inline constexpr std::array installed_faces{
    InstalledFace{"menlo", "DejaVu Sans Mono"},
    InstalledFace{"courier new", "Liberation Mono"},
    InstalledFace{"courier", "Liberation Mono"},
    InstalledFace{"comic sans MS", "Comic Neue"},
    InstalledFace{"verdana", "DejaVu Sans"},
};

// Text in a face that cannot be found prints in this one.
inline constexpr std::string_view fallback_family = "DejaVu Sans Mono";

// The installed family for a preview face; an unknown name is asked for as it is.
std::string_view installed_family(std::string_view preview_face);

}  // namespace karvel::raster
