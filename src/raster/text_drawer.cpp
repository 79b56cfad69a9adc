#include "raster/text_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "form/utf8.h"
#include "render/turn.h"

namespace karvel::raster {
namespace {

// Dots per em beyond which a glyph is not drawn from its outline: ten
// inches and more, taller than any ticket, and a glyph that size would
// hold megabytes of dots.
constexpr double largest_ppem = 2048;

bool finite(double v) { return std::isfinite(v); }

std::string code_point_name(std::uint32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  const bool printable = code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0);
  return printable ? "'" + utf8::encode(code) + "' (" + name + ")" : std::string(name);
}

// Without any font a character still shows where it prints: a box a
// little inside its cell, so neighbours stay apart; spaces print nothing.
void draw_boxes(DotCanvas& canvas, const render::TextRun& run, const std::vector<std::uint32_t>& codes) {
  const double inset_x = run.cell_width * 0.1, inset_y = run.cell_height * 0.1;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    if (codes[k] == ' ') continue;
    const render::FilledRect cell{static_cast<double>(k) * run.cell_width + inset_x, inset_y,
                                  run.cell_width - 2 * inset_x, run.cell_height - 2 * inset_y};
    canvas.fill(render::turned(cell, run.x, run.y, run.turn));
  }
}

}  // namespace

void TextDrawer::draw(DotCanvas& canvas, const render::TextRun& run, std::size_t offset,
                      std::vector<RasterFinding>& findings) {
  if (!finite(run.x) || !finite(run.y) || !finite(run.cell_width) || !finite(run.cell_height)) return;
  if (run.text.empty() || !(run.cell_width > 0) || !(run.cell_height > 0)) return;

  std::vector<std::uint32_t> codes;
  for (std::size_t pos = 0; pos < run.text.size();) codes.push_back(utf8::decode_next(run.text, pos));

  std::string note;
  LoadedFace* face = glyphs_.face(run.face, run.bold, run.italic, note);
  if (!note.empty()) findings.push_back({offset, note, render::FindingKind::face_not_found});
  if (face == nullptr) {
    draw_boxes(canvas, run, codes);
    return;
  }

  // The run is stretched as a whole, as the preview stretches its text:
  // the line's height fills the cell's height, the natural advance of the
  // run fills its cells' width.
  std::vector<GlyphMetrics> metrics;
  metrics.reserve(codes.size());
  double natural = 0;  // font units
  for (std::uint32_t code : codes) {
    const GlyphMetrics m = glyphs_.metrics(*face, code);
    metrics.push_back(m);
    natural += static_cast<double>(m.advance);
    if (m.index == 0) report_missing(code, GlyphCache::family(*face), offset, findings);
  }
  const double em = GlyphCache::units_per_em(*face);
  const double line = std::max(GlyphCache::ascent(*face) + GlyphCache::descent(*face), 1);
  FaceSize size;
  size.y_ppem = run.cell_height * em / line;
  size.x_ppem = natural > 0 ? run.cell_width * static_cast<double>(codes.size()) * em / natural : size.y_ppem;
  if (size.x_ppem > largest_ppem || size.y_ppem > largest_ppem) {
    findings.push_back({offset, "text too large to draw from its face: printed as boxes",
                        render::FindingKind::text_too_large});
    draw_boxes(canvas, run, codes);
    return;
  }

  TurnedDots dots(canvas, run.x, run.y, run.turn);
  const long baseline = std::lround(GlyphCache::ascent(*face) * size.y_ppem / em);
  const double units_to_dots = size.x_ppem / em;
  // Past this the run has left the page whichever way it is turned.
  const double beyond = std::abs(run.x) + std::abs(run.y) + canvas.width() + canvas.height() + 2 * run.cell_width;
  double pen = 0;
  for (const GlyphMetrics& m : metrics) {
    if (pen > beyond) break;
    const MonoGlyph& glyph = glyphs_.glyph(*face, m.index, size);
    const long left = std::lround(pen) + glyph.left, top = baseline - glyph.top;
    // Only the glyph's dots that land on the page are visited.
    const TurnedDots::Span span = dots.visible(left, left + glyph.width, top, top + glyph.rows);
    for (long v = span.v0; v < span.v1; ++v) {
      const int r = static_cast<int>(v - top);
      for (long u = span.u0; u < span.u1; ++u) {
        if (glyph.dark(static_cast<int>(u - left), r)) dots.set_visible(u, v);
      }
    }
    pen += static_cast<double>(m.advance) * units_to_dots;
  }
}

void TextDrawer::report_missing(std::uint32_t code, std::string_view family, std::size_t offset,
                                std::vector<RasterFinding>& findings) {
  // A page of nothing but strange characters says so a bounded number of times.
  constexpr std::size_t most_reports = 64;
  if (reported_.size() >= most_reports) return;
  if (!reported_.emplace(std::string(family), code).second) return;
  findings.push_back({offset,
                      code_point_name(code) + " is not in the face " + std::string(family) +
                          ": printed as its missing-glyph box",
                      render::FindingKind::missing_glyph});
}

}  // namespace karvel::raster
