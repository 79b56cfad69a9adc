/*
 * Grades a QR symbol on its print. The view, with a margin of the four-module quiet zone plus
 * growth on every side, is grown once, and an n × n grid of modules is laid on it, n being the
 * frame's length over the module. Decoding reads that picture at up to two pixels a dot. Module
 * reflectances, each the dark share of a square aperture read from DarkSums, give symbol contrast
 * and modulation and mark the modules on the wrong side of the threshold, which grade fixed
 * pattern damage; the finders' core centroids give axial and grid non-uniformity. With no picture
 * or fewer than 21 modules a side, those grid parameters grade 0.
 */
#include "grade/qr_grader.h"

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

constexpr double quiet_modules = 4;
constexpr int finder_modules = 7;

// Sums of dark samples, so any box's dark share costs four reads.
class DarkSums {
 public:
  // A summed-area table one row and one column larger than the picture, whose first row and column
  // stay 0; each entry is the entry above plus the row's running sum.
  explicit DarkSums(const GrownImage& image) : width_(image.width + 1), height_(image.height + 1) {
    sums_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < image.height; ++y) {
      std::uint32_t row = 0;
      for (int x = 0; x < image.width; ++x) {
        row += image.at(x, y);
        sums_[index(x + 1, y + 1)] = sums_[index(x + 1, y)] + row;
      }
    }
  }
  // The dark share of the box [x0, x1) × [y0, y1) in samples, edges
  // anywhere between samples; outside is paper.
  double dark_share(double x0, double y0, double x1, double y1) const {
    // Inclusion–exclusion on the four corners; the area is kept above 0 so an empty box cannot
    // divide by zero.
    const double area = std::max(1e-9, (x1 - x0) * (y1 - y0));
    return (sum_to(x1, y1) - sum_to(x0, y1) - sum_to(x1, y0) + sum_to(x0, y0)) / area;
  }

 private:
  // Dark samples in [0, x) × [0, y): the sums between whole samples are
  // bilinear, each sample being one constant square.
  double sum_to(double x, double y) const {
    // Clamping makes everything beyond the picture add nothing; i and j stop at width_ − 2 so i +
    // 1 stays in the table, with fx = 1 at the far edge.
    x = std::clamp(x, 0.0, static_cast<double>(width_ - 1));
    y = std::clamp(y, 0.0, static_cast<double>(height_ - 1));
    const long i = std::min(static_cast<long>(x), static_cast<long>(width_ - 2));
    const long j = std::min(static_cast<long>(y), static_cast<long>(height_ - 2));
    if (i < 0 || j < 0) return 0;
    const double fx = x - static_cast<double>(i), fy = y - static_cast<double>(j);
    const double top = sums_[index(i, j)] * (1 - fx) + sums_[index(i + 1, j)] * fx;
    const double bottom = sums_[index(i, j + 1)] * (1 - fx) + sums_[index(i + 1, j + 1)] * fx;
    return top * (1 - fy) + bottom * fy;
  }
  std::size_t index(long x, long y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_, height_;
  std::vector<std::uint32_t> sums_;
};

struct Grid {
  int modules = 0;      // a side
  double module = 1;    // dots
  int first_u = 0, first_v = 0;  // the view's first dot, local
  int scale = 1;        // samples per dot of the grown picture
  // The sample at the centre of module (i, j).
  double centre_x(int i) const { return ((i + 0.5) * module - first_u) * scale; }
  double centre_y(int j) const { return ((j + 0.5) * module - first_v) * scale; }
};

bool in_finder(int i, int j, int n) {
  // A finder with its separator reaches 8 modules from its corner; only the top-left, top-right
  // and bottom-left corners hold one.
  const bool left = i < finder_modules + 1, top = j < finder_modules + 1;
  const bool right = i >= n - finder_modules - 1, bottom = j >= n - finder_modules - 1;
  return (left && top) || (right && top) || (left && bottom);
}

Parameter graded(const char* name, double grade, double measure, std::string value) {
  return {name, grade, measure, std::move(value)};
}

std::string percent(double share) { return number_text(share * 100) + " %"; }

}  // namespace

SymbolGrade grade_qr(const render::Page& page, const raster::PageRaster& raster, const render::PlacedSymbol& symbol,
                     const GradeOptions& options) {
  const double x = std::max(1, symbol.module_dots);
  SymbolGrade out;
  out.offset = symbol.offset;
  out.symbology = "QR";
  out.two_dimensional = true;
  out.module_dots = x;
  out.module_mm = x * 25.4 / std::max(1, options.dots_per_inch);
  out.growth = options.growth;

  const SymbolFrame frame = frame_of(symbol);
  const double grown_by = std::isfinite(options.growth) ? std::clamp(std::abs(options.growth), 0.0, 64.0) : 0;
  const int margin = static_cast<int>(std::ceil((quiet_modules + 1) * x + grown_by)) + 1;
  const Margins margins{margin, margin, margin, margin};
  const LocalImage view = printed_view(raster, frame, margins);
  const LocalImage own = own_bars(page, symbol, frame, margins);
  const GrownImage grown = grow(view, options.growth);

  Grid grid;
  // A frame length of 75 dots at 3 dots a module gives a grid of 25 modules.
  grid.modules = static_cast<int>(std::lround(frame.length / x));
  grid.module = x;
  grid.first_u = view.first_u();
  grid.first_v = view.first_v();
  grid.scale = grown.scale;
  const int n = grid.modules;

  // What a scanner reads: the grown print at up to two pixels a dot.
  Parameter decode{"decode", 0, 0, "does not read"};
  if (grown.width > 0) {
    const GreyPicture picture = grey_picture(grown, 2);
    out.decoded = decode_symbol({picture.pixels.data(), picture.width, picture.height}, Symbology::qr);
    // Decoded data counts as reading when it equals the symbol's data, or, when that data holds
    // any byte of 0x80 or above, whatever it decodes to.
    if (out.decoded && (*out.decoded == symbol.data || !std::all_of(symbol.data.begin(), symbol.data.end(), [](char c) {
                          return static_cast<unsigned char>(c) < 0x80;
                        }))) {
      decode = {"decode", 4, 1, "reads"};
    } else if (out.decoded) {
      decode.value = "reads as other data";
    }
  }
  out.parameters.push_back(decode);
  out.parameters.push_back(on_ticket_parameter(symbol, raster.width, raster.height));

  // Module reflectances through an aperture of 0.8 module.
  std::vector<double> reflectance;
  std::vector<bool> ideal_dark;
  if (grown.width > 0 && n >= 21) {
    const DarkSums sums(grown);
    // Half the aperture's side in grown samples, so each module's box is centred on its grid
    // centre.
    const double half = aperture_modules * x * grown.scale / 2;
    reflectance.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const double cx = grid.centre_x(i), cy = grid.centre_y(j);
        const double share = sums.dark_share(cx - half, cy - half, cx + half, cy + half);
        // Reflectance falls linearly from paper to ink with the box's dark share; the ideal colour
        // is the own bars' dot at the module's centre.
        reflectance.push_back(paper_reflectance - (paper_reflectance - ink_reflectance) * share);
        ideal_dark.push_back(own.at(static_cast<long>((i + 0.5) * x), static_cast<long>((j + 0.5) * x)) == Cell::dark);
      }
    }
  }
  if (reflectance.empty()) {
    out.parameters.push_back(graded("symbol contrast", 0, 0, "no grid of modules found"));
    out.parameters.push_back(graded("modulation", 0, 0, "no grid of modules found"));
    out.parameters.push_back(graded("fixed pattern damage", 0, 0, "no grid of modules found"));
  } else {
    // The quiet zone's paper is the lightest the scanner sees.
    const double rmax = std::max(paper_reflectance, *std::max_element(reflectance.begin(), reflectance.end()));
    const double rmin = *std::min_element(reflectance.begin(), reflectance.end());
    const double sc = rmax - rmin;
    out.parameters.push_back(graded("symbol contrast", grade_at_least(sc, {0.70, 0.55, 0.40, 0.20}), sc, percent(sc)));
    const double threshold = (rmax + rmin) / 2;
    // A module on the wrong side of the threshold has no modulation. The
    // print has no random damage for error correction to mend, so the
    // symbol's modulation is that of its worst module: the single light
    // module that growth closes in on from all four sides, as a rule.
    std::vector<bool> wrong;
    double mod = 1;
    for (std::size_t k = 0; k < reflectance.size(); ++k) {
      const bool reads_dark = reflectance[k] < threshold;
      wrong.push_back(reads_dark != ideal_dark[k]);
      // With sc 0.8 and threshold 0.5, a light module of 0.6 read as light gives 2 × 0.1 / 0.8 =
      // 0.25, which the cut-offs grade 1; any module read wrong drives modulation to 0.
      mod = std::min(mod, sc > 0 && !wrong.back() ? 2 * std::abs(reflectance[k] - threshold) / sc : 0.0);
    }
    out.parameters.push_back(graded("modulation", grade_at_least(mod, {0.50, 0.40, 0.30, 0.20}), mod, percent(mod)));

    // Fixed patterns: the three finders with their separators, and the
    // timing patterns between them.
    std::array<int, 3> finder_damage{};
    int timing_damage = 0, timing_count = 0;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
        if (in_finder(i, j, n)) {
          // The grid's left columns with the top rows are finder 0, the left columns with the
          // bottom rows finder 2, and the rest finder 1, the top-right; in_finder admits no other
          // module.
          const int which = i < finder_modules + 1 ? (j < finder_modules + 1 ? 0 : 2) : 1;
          finder_damage[static_cast<std::size_t>(which)] += wrong[k];
        } else if ((i == 6 || j == 6) && !(i == 6 && j == 6)) {
          ++timing_count;
          timing_damage += wrong[k];
        }
      }
    }
    const int worst_finder = *std::max_element(finder_damage.begin(), finder_damage.end());
    // A finder with 0 wrong modules grades 4, 1 grades 3, and so on down to 3 grading 1; more
    // gives 0. One wrong timing module of 10 is 0.1, grade 2; the parameter takes the lower of the
    // two.
    const double finder_grade = grade_at_most(worst_finder, {0, 1, 2, 3});
    const double timing_share = timing_count > 0 ? static_cast<double>(timing_damage) / timing_count : 0;
    const double timing_grade = grade_at_most(timing_share, {0, 0.07, 0.14, 0.20});
    std::string damage = std::to_string(worst_finder) + " modules in a finder, " + std::to_string(timing_damage) +
                         " of " + std::to_string(timing_count) + " timing modules";
    out.parameters.push_back(graded("fixed pattern damage", std::min(finder_grade, timing_grade),
                                    static_cast<double>(worst_finder + timing_damage), damage));
  }

  // The finders' centres: where the grid lies on the print.
  std::array<std::pair<double, double>, 3> centres{};
  bool found = grown.width > 0 && n >= 21;
  if (found) {
    const std::array<std::pair<int, int>, 3> corners = {{{0, 0}, {n - finder_modules, 0}, {0, n - finder_modules}}};
    for (std::size_t f = 0; f < 3 && found; ++f) {
      // The finder's 3 × 3 core: its dark centroid, which growth on every
      // side leaves where it is.
      const long x0 = std::lround(((corners[f].first + 2) * x - grid.first_u) * grown.scale);
      const long y0 = std::lround(((corners[f].second + 2) * x - grid.first_v) * grown.scale);
      const long side = std::lround(3 * x * grown.scale);
      double sx = 0, sy = 0, count = 0;
      for (long yy = std::max(0L, y0); yy < std::min<long>(grown.height, y0 + side); ++yy) {
        for (long xx = std::max(0L, x0); xx < std::min<long>(grown.width, x0 + side); ++xx) {
          if (!grown.at(static_cast<int>(xx), static_cast<int>(yy))) continue;
          sx += static_cast<double>(xx) + 0.5;
          sy += static_cast<double>(yy) + 0.5;
          ++count;
        }
      }
      // A core with no dark sample ends the search, and both non-uniformity parameters then grade
      // 0.
      if (count == 0) found = false;
      else centres[f] = {sx / count / grown.scale + grid.first_u, sy / count / grown.scale + grid.first_v};
    }
  }
  if (!found) {
    out.parameters.push_back(graded("axial non-uniformity", 0, 0, "finder patterns not found"));
    out.parameters.push_back(graded("grid non-uniformity", 0, 0, "finder patterns not found"));
  } else {
    // Finder centres lie at 3.5 and n − 3.5 modules, n − 7 apart, so across and down are module
    // sizes in dots.
    const double span = n - finder_modules;  // modules between finder centres
    const double across = std::hypot(centres[1].first - centres[0].first, centres[1].second - centres[0].second) / span;
    const double down = std::hypot(centres[2].first - centres[0].first, centres[2].second - centres[0].second) / span;
    // The relative difference of the two module sizes: 3.0 across and 3.15 down give 0.15 / 3.075
    // ≈ 0.049, an A.
    const double axial = std::abs(across - down) / ((across + down) / 2);
    out.parameters.push_back(graded("axial non-uniformity", grade_at_most(axial, {0.06, 0.08, 0.10, 0.12}), axial,
                                    number_text(axial * 100) + " %"));
    double worst = 0;
    const std::array<std::pair<double, double>, 3> ideal = {
        {{3.5 * x, 3.5 * x}, {(n - 3.5) * x, 3.5 * x}, {3.5 * x, (n - 3.5) * x}}};
    for (std::size_t f = 0; f < 3; ++f) {
      // The worst distance of a finder centre from where the grid puts it, in modules.
      worst = std::max(worst, std::hypot(centres[f].first - ideal[f].first, centres[f].second - ideal[f].second) / x);
    }
    out.parameters.push_back(graded("grid non-uniformity", grade_at_most(worst, {0.38, 0.50, 0.63, 0.75}), worst,
                                    number_text(worst * 100) + " % of a module"));
  }

  // Reaches past the four-module quiet zone, however far the growth spreads, plus a dot.
  const long look = static_cast<long>(std::ceil(quiet_modules * x + grown_by)) + 1;
  const std::array<std::pair<const char*, Side>, 4> sides = {{{"quiet zone left", Side::before},
                                                              {"quiet zone right", Side::after},
                                                              {"quiet zone top", Side::above},
                                                              {"quiet zone bottom", Side::below}}};
  for (const auto& [name, side] : sides) {
    out.parameters.push_back(
        quiet_zone_parameter(name, clear_beside(view, frame, side, look), quiet_modules, x, options.growth));
  }
  settle(out);
  return out;
}

}  // namespace karvel::grade
