#include "raster/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

#include "raster/face_resolver.h"
#include "raster/installed_faces.h"

namespace karvel::raster {
namespace {

// Glyphs kept per face before the cache starts afresh: far more than a
// ticket uses, so a job that asks for endless sizes stays bounded.
constexpr std::size_t largest_glyph_count = 4096;
constexpr std::size_t largest_glyph_bytes = std::size_t{32} << 20;

// 26.6 fixed point, FreeType's unit for sizes.
FT_F26Dot6 fixed(double v) { return static_cast<FT_F26Dot6>(std::lround(v * 64)); }

std::uint64_t size_key(FT_F26Dot6 x, FT_F26Dot6 y, unsigned index) {
  return (static_cast<std::uint64_t>(x) << 44) ^ (static_cast<std::uint64_t>(y) << 24) ^ index;
}

}  // namespace

struct GlyphCache::Library {
  FT_Library ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  ~Library() {
    if (ft != nullptr) FT_Done_FreeType(ft);
  }
};

class LoadedFace {
 public:
  LoadedFace(FT_Face face, ResolvedFace resolved) : face_(face), resolved_(std::move(resolved)) {}
  ~LoadedFace() { FT_Done_Face(face_); }
  LoadedFace(const LoadedFace&) = delete;
  LoadedFace& operator=(const LoadedFace&) = delete;

  FT_Face face_;
  ResolvedFace resolved_;
  FT_F26Dot6 set_x_ = 0, set_y_ = 0;  // the size FreeType is set to
  std::unordered_map<std::uint32_t, GlyphMetrics> characters_;
  std::unordered_map<std::uint64_t, MonoGlyph> glyphs_;
  std::size_t glyph_bytes_ = 0;
};

GlyphCache::GlyphCache() : library_(std::make_unique<Library>()) {}
GlyphCache::~GlyphCache() {
  faces_.clear();  // before the library they belong to
}

LoadedFace* GlyphCache::face(std::string_view preview_face, bool bold, bool italic, std::string& note) {
  std::string key = std::string(preview_face) + (bold ? "\x01" : "\x02") + (italic ? "\x01" : "\x02");
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
  ResolvedFace resolved = resolve_face(installed_family(preview_face), bold, italic);
  note = resolved.note;
  FT_Face ft_face = nullptr;
  if (library_->ft == nullptr || resolved.file.empty() ||
      FT_New_Face(library_->ft, resolved.file.c_str(), resolved.index, &ft_face) != 0 ||
      !FT_IS_SCALABLE(ft_face) || ft_face->units_per_EM == 0) {
    // Not kept: a font that could not be opened now (no descriptor free)
    // is opened again for the next run of text.
    if (ft_face != nullptr) FT_Done_Face(ft_face);
    return nullptr;
  }
  if (resolved.slant) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees, as synthetic italics lean
    FT_Set_Transform(ft_face, &shear, nullptr);
  }
  auto loaded = std::make_unique<LoadedFace>(ft_face, std::move(resolved));
  LoadedFace* raw = loaded.get();
  faces_.emplace(std::move(key), std::move(loaded));
  return raw;
}

std::string_view GlyphCache::family(const LoadedFace& face) { return face.resolved_.family; }
int GlyphCache::units_per_em(const LoadedFace& face) { return face.face_->units_per_EM; }
int GlyphCache::ascent(const LoadedFace& face) { return face.face_->ascender; }
int GlyphCache::descent(const LoadedFace& face) { return -face.face_->descender; }

GlyphMetrics GlyphCache::metrics(LoadedFace& face, std::uint32_t code) {
  if (auto it = face.characters_.find(code); it != face.characters_.end()) return it->second;
  GlyphMetrics m;
  m.index = FT_Get_Char_Index(face.face_, code);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face.face_, m.index, FT_LOAD_NO_SCALE, &advance) == 0) m.advance = advance;
  if (face.characters_.size() >= largest_glyph_count) face.characters_.clear();
  face.characters_.emplace(code, m);
  return m;
}

const MonoGlyph& GlyphCache::glyph(LoadedFace& face, unsigned index, FaceSize size) {
  const FT_F26Dot6 x = fixed(size.x_ppem), y = fixed(size.y_ppem);
  const std::uint64_t key = size_key(x, y, index);
  if (auto it = face.glyphs_.find(key); it != face.glyphs_.end()) return it->second;
  if (face.glyphs_.size() >= largest_glyph_count || face.glyph_bytes_ >= largest_glyph_bytes) {
    face.glyphs_.clear();
    face.glyph_bytes_ = 0;
  }
  MonoGlyph& out = face.glyphs_[key];
  FT_Face f = face.face_;
  if (x != face.set_x_ || y != face.set_y_) {
    // Points at 72 per inch are dots per em.
    if (FT_Set_Char_Size(f, x, y, 72, 72) != 0) return out;
    face.set_x_ = x;
    face.set_y_ = y;
  }
  if (FT_Load_Glyph(f, index, FT_LOAD_TARGET_MONO) != 0) return out;
  if (face.resolved_.embolden && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(f->glyph);
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO) != 0) return out;
  const FT_Bitmap& bitmap = f->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return out;
  out.left = f->glyph->bitmap_left;
  out.top = f->glyph->bitmap_top;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  // Kept packed, row by row, as FreeType drew it (its pitch may be
  // negative for a bitmap stored bottom up, or padded past the width).
  out.pitch = (out.width + 7) / 8;
  out.bits.resize(static_cast<std::size_t>(out.pitch) * static_cast<std::size_t>(out.rows));
  face.glyph_bytes_ += out.bits.size();
  for (int r = 0; r < out.rows; ++r) {
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
    std::copy(line, line + out.pitch, out.bits.begin() + static_cast<std::ptrdiff_t>(r) * out.pitch);
  }
  return out;
}

}  // namespace karvel::raster
