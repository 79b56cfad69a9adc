#include "raster/face_resolver.h"

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <strings.h>
#include <tuple>

#include "raster/installed_faces.h"

namespace karvel::raster {
namespace {

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

struct ConfigFree {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
// A configuration of our own rather than the library's default, so that
// it is freed with the process's other statics.
using Config = std::unique_ptr<FcConfig, ConfigFree>;

// fontconfig's best match for the family; it always answers with some
// installed font, so the caller checks that the family is the one asked for.
ResolvedFace match(FcConfig* config, std::string_view family, bool bold, bool italic, bool& family_found) {
  ResolvedFace face;
  family_found = false;
  Pattern pattern(FcPatternCreate());
  if (!pattern) return face;
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(config, pattern.get(), &result));
  if (!found || result != FcResultMatch) return face;
  FcChar8* file = nullptr;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return face;
  face.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(found.get(), FC_INDEX, 0, &face.index);
  FcChar8* got = nullptr;
  for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &got) == FcResultMatch; ++i) {
    if (i == 0) face.family = reinterpret_cast<const char*>(got);
    if (strcasecmp(reinterpret_cast<const char*>(got), name.c_str()) == 0) {
      family_found = true;
      face.family = reinterpret_cast<const char*>(got);
    }
  }
  // Set by the system's configuration when the family lacks the style.
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(found.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) face.embolden = embolden == FcTrue;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(found.get(), FC_SLANT, 0, &slant);
  face.slant = italic && slant == FC_SLANT_ROMAN;
  return face;
}

ResolvedFace resolve_uncached(FcConfig* config, std::string_view family, bool bold, bool italic) {
  bool found = false;
  ResolvedFace face = match(config, family, bold, italic, found);
  if (found) return face;
  bool fallback_found = false;
  ResolvedFace fallback = match(config, fallback_family, bold, italic, fallback_found);
  const std::string instead = fallback.file.empty() ? std::string("boxes, no font being installed")
                                                    : fallback.family;
  fallback.note = "font '" + std::string(family) + "' is not installed: its text prints in " + instead;
  return fallback;
}

}  // namespace

ResolvedFace resolve_face(std::string_view family, bool bold, bool italic) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, bool, bool>, ResolvedFace> known;  // kept without their notes
  static std::set<std::string, std::less<>> noted;  // families whose fallback was said
  // The configuration, loaded at first use. A load that failed, or that
  // found no font at all (its files could not be opened, as when the
  // process is out of descriptors), is not kept: it is tried again, at most
  // once a second, so a passing shortage does not draw every later
  // ticket's text as boxes.
  static Config config;
  static std::chrono::steady_clock::time_point last_load{};
  const std::lock_guard lock(mutex);
  auto key = std::make_tuple(std::string(family), bold, italic);
  if (auto it = known.find(key); it != known.end()) return it->second;
  const auto now = std::chrono::steady_clock::now();
  if (!config) {
    if (last_load != std::chrono::steady_clock::time_point{} && now - last_load < std::chrono::seconds(1)) return {};
    last_load = now;
    config.reset(FcInitLoadConfigAndFonts());
    if (!config) return {};
  }
  ResolvedFace face = resolve_uncached(config.get(), family, bold, italic);
  if (!face.note.empty() && !noted.insert(std::string(family)).second) face.note.clear();
  if (face.file.empty()) {
    config.reset();
    return face;
  }
  ResolvedFace& kept = known.emplace(std::move(key), face).first->second;
  kept.note.clear();
  return face;
}

void prepare_fonts() { resolve_face(fallback_family, false, false); }

}  // namespace karvel::raster
