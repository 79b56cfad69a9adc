#pragma once
// Glyphs of the installed faces rendered by FreeType at printer dots, one
// bit per dot (its monochrome rasteriser: a dot is black when its centre
// lies inside the outline, never grey), kept for reuse. One cache per
// thread: FreeType objects are not shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace karvel::raster {

// A glyph's dots relative to the pen on the baseline: `left` dots right of
// it, `top` dots above it; `bits` holds its rows as FreeType packs them,
// `pitch` bytes a row, the leftmost dot in a byte's highest bit.
struct MonoGlyph {
  int left = 0, top = 0;
  int width = 0, rows = 0;
  int pitch = 0;
  std::vector<std::uint8_t> bits;
  bool dark(int c, int r) const {
    return (bits[static_cast<std::size_t>(r) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(c) / 8] >>
            (7 - c % 8)) & 1;
  }
};

class LoadedFace;

// Glyph index and advance of one character in a face.
struct GlyphMetrics {
  unsigned index = 0;   // 0: the face has no glyph for it (its missing-glyph box)
  long advance = 0;     // font units
};

// A face at a size: `x_ppem` and `y_ppem` are dots per em along and across
// the line, which differ for stretched text.
struct FaceSize {
  double x_ppem = 0, y_ppem = 0;
};

class GlyphCache {
 public:
  GlyphCache();
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The face for a preview face name, loaded on first use; nullptr when no
  // font could be loaded. `note` is set when the face falls back (once per
  // process).
  LoadedFace* face(std::string_view preview_face, bool bold, bool italic, std::string& note);

  static std::string_view family(const LoadedFace& face);
  static int units_per_em(const LoadedFace& face);
  // Ascent above and descent below the baseline, font units (descent > 0).
  static int ascent(const LoadedFace& face);
  static int descent(const LoadedFace& face);

  GlyphMetrics metrics(LoadedFace& face, std::uint32_t code);
  // The glyph's dots at that size; an empty glyph for one FreeType cannot draw.
  const MonoGlyph& glyph(LoadedFace& face, unsigned index, FaceSize size);

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  std::unordered_map<std::string, std::unique_ptr<LoadedFace>> faces_;
};

}  // namespace karvel::raster
