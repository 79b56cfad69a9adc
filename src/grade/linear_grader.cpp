/*
 * Grades a linear symbol as a verifier would. Margins sized from the symbology's quiet zones, the
 * module and the growth bound both the printed view and the symbol's own bars, cut from the same
 * frame. Ten rows are each grown along the row, turned into a reflectance profile and graded by
 * grade_line against that row's ideal elements, and averaged folds the lines into parameters.
 * Beside them come a decode of the grown picture, the on-ticket check, the wide/narrow ratio, both
 * quiet zones and, for GS1 retail, the X-dimension, before settle finishes the grade.
 */
#include "grade/linear_grader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "grade/grade_scale.h"
#include "grade/print_growth.h"
#include "grade/quiet_zone.h"
#include "grade/scan_profile.h"
#include "grade/symbol_decoder.h"
#include "grade/symbol_view.h"

namespace karvel::grade {
namespace {

// Fixes both how many rows are graded and the count in the edge determination text.
constexpr int scan_lines = 10;
constexpr int spd = profile_samples_per_dot;

// Names, quiet zones, element widths and X-dimension limits: the element
// catalogue's facts of each symbology.
const SymbologyFacts& facts_of(Symbology s) { return symbology_facts(s); }

// GS1's least and greatest X-dimension for EAN-13 and UPC-A at the point of
// sale, mm.
constexpr double gs1_least_x_mm = 0.264;
constexpr double gs1_greatest_x_mm = 0.660;
// Code 39 and Interleaved 2 of 5 allow a wide/narrow ratio of 2.0 to 3.0,
// and ask for 2.2 at least when the narrow element is under 0.508 mm.
constexpr double small_x_mm = 0.508;

// One scan line's parameters: a grade each, and what was measured.
struct LineGrades {
  // Reflectances and their derived shares are fractions of 1, which averaged shows as percentages;
  // each value stays 0 when grade_line returns before reaching it.
  double rmin = 0, rmax = 0, sc = 0, ecmin = 0, mod = 0, defects = 0, decodability = 0, ratio = 0;
  bool edges_found = false;
  bool has_ratio = false;
};

struct Run {
  long begin = 0, end = 0;  // dots
  bool bar = false;
  double width() const { return static_cast<double>(end - begin); }
};

// The ideal elements on a row of the symbol's own bars: from its first bar
// to its last.
std::vector<Run> ideal_elements(const LocalImage& own, long v, long u_begin, long u_end) {
  std::vector<Run> runs;
  for (long u = u_begin; u < u_end; ++u) {
    const bool bar = own.at(u, v) == Cell::dark;
    // A change of colour starts a run and each dot extends the last one, so from u = 0 the row
    // light, dark, dark, light, dark, light gives dark [1, 3), light [3, 4), dark [4, 5) once the
    // outer light runs are trimmed.
    if (runs.empty() || runs.back().bar != bar) runs.push_back({u, u, bar});
    runs.back().end = u + 1;
  }
  while (!runs.empty() && !runs.front().bar) runs.erase(runs.begin());
  while (!runs.empty() && !runs.back().bar) runs.pop_back();
  return runs;
}

// Where each character's elements lie for the two-width symbologies, so
// narrow and wide are told apart within a character as a decoder does.
std::vector<std::pair<std::size_t, std::size_t>> character_groups(Symbology s, std::size_t elements) {
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  // Code 39 characters are 9 elements with a gap between them, so n characters span 10n − 1
  // elements: 29 elements give groups [0, 9), [10, 19), [20, 29), skipping each gap.
  if (s == Symbology::code_39 && elements % 10 == 9) {
    for (std::size_t c = 0; c * 10 + 9 <= elements; ++c) groups.push_back({c * 10, c * 10 + 9});
  } else if (s == Symbology::interleaved_2_of_5 && elements >= 7 && (elements - 7) % 10 == 0) {
    groups.push_back({0, 4});
    for (std::size_t start = 4; start + 10 <= elements - 3; start += 10) groups.push_back({start, start + 10});
    groups.push_back({elements - 3, elements});
  } else {
    groups.push_back({0, elements});
  }
  return groups;
}

// Decodability of narrow and wide elements: how far each measured width
// lies from the threshold between the character's narrow and wide
// averages, against half their difference.
double two_width_decodability(Symbology s, const std::vector<double>& measured, const std::vector<bool>& wide) {
  // Starts at 1 and keeps the worst element; a group lacking either width is skipped, and a wide
  // mean not above the narrow mean gives 0. With means 1 and 3 the threshold is 2, and a narrow
  // element of 1.4 scores 0.6.
  double v = 1;
  for (auto [first, last] : character_groups(s, measured.size())) {
    double narrow_sum = 0, wide_sum = 0;
    int narrow_count = 0, wide_count = 0;
    for (std::size_t i = first; i < last; ++i) {
      (wide[i] ? wide_sum : narrow_sum) += measured[i];
      ++(wide[i] ? wide_count : narrow_count);
    }
    if (narrow_count == 0 || wide_count == 0) continue;
    const double n = narrow_sum / narrow_count, w = wide_sum / wide_count;
    if (w <= n) return 0;
    const double threshold = (n + w) / 2, half = (w - n) / 2;
    for (std::size_t i = first; i < last; ++i) {
      const double margin = wide[i] ? measured[i] - threshold : threshold - measured[i];
      v = std::min(v, margin / half);
    }
  }
  return std::clamp(v, 0.0, 1.0);
}

// Decodability of symbologies of 1 to 4 modules an element: edge-to-similar-
// edge widths (a bar and its space), which print growth does not change,
// against the reference thresholds halfway between whole modules.
double module_decodability(const std::vector<double>& measured, const std::vector<double>& ideal_modules) {
  double total_measured = 0, total_modules = 0;
  for (double m : measured) total_measured += m;
  for (double m : ideal_modules) total_modules += m;
  if (total_modules <= 0 || total_measured <= 0) return 0;
  // x is measured dots per module over the whole symbol; each adjacent pair is set against its
  // ideal module sum, so a 3-module pair measured at 3.2 scores (0.5 − 0.2) / 0.5 = 0.6, and a
  // miss of half a module scores 0.
  const double x = total_measured / total_modules;
  double v = 1;
  for (std::size_t i = 0; i + 1 < measured.size(); ++i) {
    const double e = (measured[i] + measured[i + 1]) / x;
    const double ideal = ideal_modules[i] + ideal_modules[i + 1];
    v = std::min(v, (0.5 - std::abs(e - ideal)) / 0.5);
  }
  return std::clamp(v, 0.0, 1.0);
}

LineGrades grade_line(const std::vector<double>& profile, const std::vector<Run>& ideal, long u_begin,
                      const render::PlacedSymbol& symbol, bool two_widths) {
  LineGrades g;
  if (profile.empty()) return g;
  const auto [lo, hi] = std::minmax_element(profile.begin(), profile.end());
  g.rmin = *lo;
  g.rmax = *hi;
  g.sc = g.rmax - g.rmin;
  if (g.sc <= 0 || ideal.empty()) return g;
  const double threshold = (g.rmax + g.rmin) / 2;
  const std::vector<Element> elements = elements_of(profile, threshold);
  // The bars where the symbol's own bars are, a module either side.
  const double x = std::max(1, symbol.module_dots);
  // The window in profile samples: ideal positions are taken from u_begin, where the row starts,
  // widened by one module each side and scaled by spd.
  const double from = (static_cast<double>(ideal.front().begin - u_begin) - x) * spd;
  const double to = (static_cast<double>(ideal.back().end - u_begin) + x) * spd;
  std::size_t first = elements.size(), last = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i].bar || elements[i].end <= from || elements[i].begin >= to) continue;
    first = std::min(first, i);
    last = i;
  }
  // When no bar overlaps the window, first keeps elements.size(), which exceeds last, and the line
  // has no edges.
  if (first > last) return g;
  // Edge contrast between neighbours, the light either side included.
  const std::size_t outer_first = first > 0 ? first - 1 : first;
  const std::size_t outer_last = last + 1 < elements.size() ? last + 1 : last;
  // Edge contrast starts at the full scale of 1 and falls to the smallest step between
  // neighbouring extremes, from the light before the first bar to the light after the last.
  g.ecmin = 1;
  for (std::size_t i = outer_first; i < outer_last; ++i) {
    g.ecmin = std::min(g.ecmin, std::abs(elements[i].extreme - elements[i + 1].extreme));
  }
  g.mod = g.ecmin / g.sc;
  double ern = 0;
  // Defects: the worst element non-uniformity among the bars and the spaces between them, as a
  // share of symbol contrast.
  for (std::size_t i = first; i <= last; ++i) ern = std::max(ern, element_non_uniformity(profile, elements[i]));
  g.defects = ern / g.sc;

  const std::size_t count = last - first + 1;
  // Every edge is found only when the elements from the first bar to the last match the ideal runs
  // in number; otherwise decodability stays 0.
  g.edges_found = count == ideal.size();
  if (!g.edges_found) return g;
  std::vector<double> measured(count), modules(count);
  std::vector<bool> wide(count);
  double narrowest = 1e9;
  for (const Run& r : ideal) narrowest = std::min(narrowest, r.width());
  for (std::size_t i = 0; i < count; ++i) {
    measured[i] = elements[first + i].width() / spd;
    // Modules come from the ideal widths in dots; an element is wide when it exceeds 1.5 narrowest
    // ideal runs, so with a narrow of 2 dots a 5-dot run is wide.
    modules[i] = std::round(ideal[i].width() / x);
    wide[i] = ideal[i].width() > 1.5 * narrowest;
  }
  if (two_widths) {
    g.decodability = two_width_decodability(symbol.symbology, measured, wide);
    double narrow_sum = 0, wide_sum = 0;
    int narrow_count = 0, wide_count = 0;
    for (std::size_t i = 0; i < count; ++i) {
      (wide[i] ? wide_sum : narrow_sum) += measured[i];
      ++(wide[i] ? wide_count : narrow_count);
    }
    if (narrow_count > 0 && wide_count > 0 && narrow_sum > 0) {
      // Mean measured wide over mean measured narrow: narrow elements averaging 2.2 dots and wide
      // ones 5.5 give 2.5.
      g.ratio = (wide_sum / wide_count) / (narrow_sum / narrow_count);
      g.has_ratio = true;
    }
  } else {
    g.decodability = module_decodability(measured, modules);
  }
  return g;
}

// Wide/narrow: A from 2.5 to 3.0, B from 2.2, and from 2.0 C where the
// symbology allows it (X of 0.508 mm or more), D where it does not; F below
// 2.0 or far above 3.0.
double ratio_grade(double ratio, double x_mm) {
  // Checked from the ends inward: 3.2 grades 2, 2.7 grades 4, 2.3 grades 3, and 2.1 grades 2 only
  // with an X of 0.508 mm or more, else 1.
  if (ratio < 1.95 || ratio > 3.4) return 0;
  if (ratio > 3.1) return 2;
  if (ratio >= 2.45) return 4;
  if (ratio >= 2.2) return 3;
  return x_mm >= small_x_mm ? 2 : 1;
}

Parameter averaged(const char* name, const std::vector<LineGrades>& lines, double (*grade)(const LineGrades&),
                   double (*measure)(const LineGrades&), const std::string& unit) {
  Parameter p;
  p.name = name;
  double grades = 0, measures = 0;
  for (const LineGrades& g : lines) {
    grades += grade(g);
    measures += measure(g);
  }
  // At least 1, so a symbol with no scan lines gets grade 0 and measure 0; the grade is the lines'
  // mean rounded to a tenth, so edges found on 7 of 10 lines give 2.8.
  const double n = std::max<std::size_t>(1, lines.size());
  p.grade = std::round(grades / n * 10) / 10;
  p.measure = measures / n;
  p.value = unit == "%" ? number_text(p.measure * 100) + " %" : number_text(p.measure) + unit;
  return p;
}

std::string two_decimals(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string three_decimals(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

}  // namespace

const char* symbology_name(Symbology symbology) { return facts_of(symbology).name.data(); }

SymbolGrade grade_linear(const render::Page& page, const raster::PageRaster& raster,
                         const render::PlacedSymbol& symbol, const GradeOptions& options) {
  const SymbologyFacts& facts = facts_of(symbol.symbology);
  const double x = std::max(1, symbol.module_dots);
  const double x_mm = x * 25.4 / std::max(1, options.dots_per_inch);
  SymbolGrade out;
  out.offset = symbol.offset;
  out.symbology = facts.name;
  out.module_dots = x;
  out.module_mm = x_mm;
  out.growth = options.growth;

  const SymbolFrame frame = frame_of(symbol);
  Margins margins;
  // Growth taken by its size, capped at 64 dots and 0 when not finite, widens the margins: a
  // 10-module quiet zone at x = 2 with growth 1 gives ceil(11 × 2 + 1) + 1 = 24 dots.
  const double grown_by = std::isfinite(options.growth) ? std::clamp(std::abs(options.growth), 0.0, 64.0) : 0;
  margins.before = static_cast<int>(std::ceil((facts.quiet_before + 1) * x + grown_by)) + 1;
  margins.after = static_cast<int>(std::ceil((facts.quiet_after + 1) * x + grown_by)) + 1;
  const LocalImage view = printed_view(raster, frame, margins);
  const LocalImage own = own_bars(page, symbol, frame, margins);

  std::vector<LineGrades> lines;
  const long u_begin = -margins.before, u_end = frame.length + margins.after;
  const int aperture = std::max(1, static_cast<int>(std::lround(aperture_modules * x * spd)));
  if (view.width() > 0 && frame.height > 0) {
    for (int k = 0; k < scan_lines; ++k) {
      // Each line sits at the centre of one of ten equal bands across the middle 80 % of the
      // height: k = 0 at 0.14 of it and k = 9 at 0.86.
      const long v = static_cast<long>(frame.height * (0.1 + 0.8 * (k + 0.5) / scan_lines));
      const std::vector<double> profile =
          reflectance_profile(grown_row(view, v, u_begin, u_end, options.growth, spd), aperture);
      lines.push_back(grade_line(profile, ideal_elements(own, v, u_begin, u_end), u_begin, symbol, facts.two_widths));
    }
  }

  // What a scanner reads: the grown print at two pixels a dot.
  Parameter decode{"decode", 0, 0, "does not read"};
  if (view.width() > 0) {
    // Grown at a least scale of 2 samples a dot so grey_picture can give the decoder 2 pixels a
    // dot; data that decodes but does not match keeps grade 0.
    const GreyPicture picture = grey_picture(grow(view, options.growth, 2), 2);
    out.decoded = decode_symbol({picture.pixels.data(), picture.width, picture.height}, symbol.symbology);
    if (out.decoded && reads_as(*out.decoded, symbol.data)) {
      decode = {"decode", 4, 1, "reads"};
    } else if (out.decoded) {
      decode.value = "reads as other data";
    }
  }
  out.parameters.push_back(decode);
  out.parameters.push_back(on_ticket_parameter(symbol, raster.width, raster.height));

  out.parameters.push_back(averaged(
      "edge determination", lines, [](const LineGrades& g) { return g.edges_found ? 4.0 : 0.0; },
      [](const LineGrades& g) { return g.edges_found ? 1.0 : 0.0; }, ""));
  // The measure is the share of lines with edges, so times scan_lines it counts them: 0.7 reads "7
  // of 10 scan lines".
  out.parameters.back().value = number_text(out.parameters.back().measure * scan_lines) + " of " +
                                std::to_string(scan_lines) + " scan lines";
  out.parameters.push_back(averaged(
      "symbol contrast", lines,
      [](const LineGrades& g) { return grade_at_least(g.sc, {0.70, 0.55, 0.40, 0.20}); },
      [](const LineGrades& g) { return g.sc; }, "%"));
  out.parameters.push_back(averaged(
      "minimum reflectance", lines, [](const LineGrades& g) { return g.rmin <= 0.5 * g.rmax ? 4.0 : 0.0; },
      [](const LineGrades& g) { return g.rmin; }, "%"));
  out.parameters.push_back(averaged(
      "minimum edge contrast", lines, [](const LineGrades& g) { return g.ecmin >= 0.15 ? 4.0 : 0.0; },
      [](const LineGrades& g) { return g.ecmin; }, "%"));
  out.parameters.push_back(averaged(
      "modulation", lines, [](const LineGrades& g) { return grade_at_least(g.mod, {0.70, 0.60, 0.50, 0.40}); },
      [](const LineGrades& g) { return g.mod; }, "%"));
  out.parameters.push_back(averaged(
      "defects", lines,
      [](const LineGrades& g) { return g.sc > 0 ? grade_at_most(g.defects, {0.15, 0.20, 0.25, 0.30}) : 0.0; },
      [](const LineGrades& g) { return g.defects; }, "%"));
  out.parameters.push_back(averaged(
      "decodability", lines,
      [](const LineGrades& g) { return g.edges_found ? grade_at_least(g.decodability, {0.62, 0.50, 0.37, 0.25}) : 0.0; },
      [](const LineGrades& g) { return g.decodability; }, "%"));
  if (facts.two_widths) {
    Parameter ratio;
    ratio.name = "wide/narrow ratio";
    double sum = 0;
    int count = 0;
    for (const LineGrades& g : lines) {
      if (!g.has_ratio) continue;
      sum += g.ratio;
      ++count;
    }
    ratio.measure = count > 0 ? sum / count : 0;
    ratio.grade = count > 0 ? ratio_grade(ratio.measure, x_mm) : 0;
    ratio.value = two_decimals(ratio.measure);
    out.parameters.push_back(ratio);
  }
  // Far enough out to see the whole quiet zone, however the print grows.
  const auto look = [&](double modules) { return static_cast<long>(std::ceil(modules * x + grown_by)) + 1; };
  out.parameters.push_back(quiet_zone_parameter("quiet zone left",
                                                clear_beside(view, frame, Side::before, look(facts.quiet_before)),
                                                facts.quiet_before, x, options.growth));
  out.parameters.push_back(quiet_zone_parameter("quiet zone right",
                                                clear_beside(view, frame, Side::after, look(facts.quiet_after)),
                                                facts.quiet_after, x, options.growth));
  if (facts.gs1_retail) {
    Parameter xdim;
    xdim.name = "X-dimension";
    xdim.measure = x_mm;
    // The 1e-9 tolerance keeps an X that lands on either limit after floating-point arithmetic
    // inside; the grade is pass or fail.
    const bool within = x_mm >= gs1_least_x_mm - 1e-9 && x_mm <= gs1_greatest_x_mm + 1e-9;
    xdim.grade = within ? 4 : 0;
    xdim.value = three_decimals(x_mm) + " mm (GS1: " + three_decimals(gs1_least_x_mm) + " to " +
                 three_decimals(gs1_greatest_x_mm) + " mm)";
    out.parameters.push_back(xdim);
  }
  settle(out);
  return out;
}

}  // namespace karvel::grade
