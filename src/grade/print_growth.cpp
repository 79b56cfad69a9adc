/*
 * Models print growth on the bilevel view. grow blows each dot up to a block of samples fine
 * enough for half the growth, then dilates (positive growth) or erodes (negative) by a square of
 * half-side edge_shift, along rows and then down columns, each with running sums. grey_picture
 * averages those samples into grey pixels for a decoder, and grown_row applies the same growth
 * along a single row for scan profiles.
 */
#include "grade/print_growth.h"

#include <algorithm>
#include <cmath>

namespace karvel::grade {
namespace {

// Dark where any sample within `radius` is dark (radius > 0), or where all
// are (radius < 0): a dilation or erosion by a segment, one line at a time.
void spread(std::vector<std::uint8_t>& line, int radius, std::vector<int>& sums) {
  // Prefix sums give each window's dark count and are all read before any write, so the line
  // changes in place; the window is clipped at the ends. Radius 1 on 0 1 1 1 0 dilates to 1 1 1 1
  // 1 and erodes to 0 0 1 0 0.
  if (radius == 0 || line.empty()) return;
  const long n = static_cast<long>(line.size());
  const long r = std::abs(radius);
  sums.assign(line.size() + 1, 0);
  for (long i = 0; i < n; ++i) sums[static_cast<std::size_t>(i + 1)] = sums[static_cast<std::size_t>(i)] + line[static_cast<std::size_t>(i)];
  for (long i = 0; i < n; ++i) {
    const long lo = std::max(0L, i - r), hi = std::min(n, i + r + 1);
    const int count = sums[static_cast<std::size_t>(hi)] - sums[static_cast<std::size_t>(lo)];
    if (radius > 0) line[static_cast<std::size_t>(i)] = count > 0;
    else line[static_cast<std::size_t>(i)] = count == hi - lo;
  }
}

}  // namespace

int samples_for_growth(double growth) {
  const double half = growth / 2;
  for (int s : {1, 2, 4}) {
    // Growth 2 gives 1, growth 1 gives 2 (half is 0.5 dot), 0.5 gives 4, and 0.3 falls through to
    // 8.
    if (std::abs(half * s - std::round(half * s)) < 1e-9) return s;
  }
  return 8;
}

int edge_shift(double growth, int samples_per_dot) {
  if (!std::isfinite(growth)) return 0;
  // Clamped before lround so a huge growth cannot overflow the int; growth 0.3 at 8 samples a dot
  // is 1.2, so 1 sample.
  return static_cast<int>(std::lround(std::clamp(growth, -1e6, 1e6) / 2 * samples_per_dot));
}

GrownImage grow(const LocalImage& view, double growth, int least_scale, long largest_samples) {
  GrownImage out;
  int scale = std::max(samples_for_growth(growth), least_scale);
  while (scale > 1 && static_cast<long>(view.width()) * view.height() * scale * scale > largest_samples) scale /= 2;
  out.scale = scale;
  out.width = view.width() * scale;
  out.height = view.height() * scale;
  out.dark.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  for (int j = 0; j < view.height(); ++j) {
    for (int i = 0; i < view.width(); ++i) {
      if (view.at(i + view.first_u(), j + view.first_v()) != Cell::dark) continue;
      for (int b = 0; b < scale; ++b) {
        auto row = out.dark.begin() + static_cast<long>(j * scale + b) * out.width + i * scale;
        std::fill(row, row + scale, std::uint8_t{1});
      }
    }
  }
  const int shift = edge_shift(growth, scale);
  if (shift == 0) return out;
  std::vector<std::uint8_t> line;
  std::vector<int> sums;
  for (int y = 0; y < out.height; ++y) {
    auto row = out.dark.begin() + static_cast<long>(y) * out.width;
    line.assign(row, row + out.width);
    spread(line, shift, sums);
    std::copy(line.begin(), line.end(), row);
  }
  // Down the columns: a count per column of dark samples within the
  // radius, moved on a row at a time so the picture is read in order.
  const std::vector<std::uint8_t> across = out.dark;
  const long r = std::abs(shift), h = out.height, w = out.width;
  std::vector<int> counts(static_cast<std::size_t>(w), 0);
  const auto row_of = [&](long y) { return across.begin() + y * w; };
  for (long y = 0; y < std::min(r, h); ++y) {
    for (long x = 0; x < w; ++x) counts[static_cast<std::size_t>(x)] += row_of(y)[x];
  }
  // Counts start with rows 0 to r − 1; each row adds row y + r and drops row y − r − 1, so they
  // cover rows y − r to y + r, clipped, and window is that clipped height, which erosion compares
  // against.
  for (long y = 0; y < h; ++y) {
    if (y + r < h) {
      for (long x = 0; x < w; ++x) counts[static_cast<std::size_t>(x)] += row_of(y + r)[x];
    }
    if (y - r - 1 >= 0) {
      for (long x = 0; x < w; ++x) counts[static_cast<std::size_t>(x)] -= row_of(y - r - 1)[x];
    }
    const int window = static_cast<int>(std::min(h, y + r + 1) - std::max(0L, y - r));
    auto target = out.dark.begin() + y * w;
    for (long x = 0; x < w; ++x) {
      const int c = counts[static_cast<std::size_t>(x)];
      target[x] = shift > 0 ? c > 0 : c == window;
    }
  }
  return out;
}

GreyPicture grey_picture(const GrownImage& grown, int pixels_per_dot) {
  GreyPicture out;
  // Each pixel averages step × step samples: scale 8 at 2 pixels a dot gives step 4, and 8 dark
  // samples of 16 give 255 − 127 = 128. A scale below the pixels asked for leaves step 1.
  const int step = std::max(1, grown.scale / std::max(1, pixels_per_dot));
  out.width = grown.width / step;
  out.height = grown.height / step;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      int dark = 0;
      for (int b = 0; b < step; ++b) {
        for (int a = 0; a < step; ++a) dark += grown.at(x * step + a, y * step + b);
      }
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(255 - 255 * dark / (step * step));
    }
  }
  return out;
}

std::vector<std::uint8_t> grown_row(const LocalImage& view, long v, long u_begin, long u_end, double growth,
                                    int samples_per_dot) {
  std::vector<std::uint8_t> row;
  if (u_end <= u_begin) return row;
  // Dots just outside the row grow into it too.
  const int shift = edge_shift(growth, samples_per_dot);
  // The padding covers the whole shift: 3 samples at 2 a dot give 2 dots each side, trimmed again
  // after spreading.
  const long margin = std::abs(shift) / samples_per_dot + 1;
  const long begin = u_begin - margin, end = u_end + margin;
  row.assign(static_cast<std::size_t>((end - begin) * samples_per_dot), 0);
  for (long u = begin; u < end; ++u) {
    if (view.at(u, v) != Cell::dark) continue;
    auto start = row.begin() + (u - begin) * samples_per_dot;
    std::fill(start, start + samples_per_dot, std::uint8_t{1});
  }
  std::vector<int> sums;
  spread(row, shift, sums);
  row.erase(row.end() - margin * samples_per_dot, row.end());
  row.erase(row.begin(), row.begin() + margin * samples_per_dot);
  return row;
}

}  // namespace karvel::grade
