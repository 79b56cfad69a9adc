/*
 * Models a verifier's scan line. reflectance_profile blurs a line of dark and light samples
 * through a slit aperture, using prefix sums. elements_of cuts that profile at a threshold into
 * alternating bars and spaces. element_non_uniformity measures the deepest dip or bump inside one
 * of those elements. Element begin and end index into the same profile vector.
 */
#include "grade/scan_profile.h"

#include <algorithm>

namespace karvel::grade {

std::vector<double> reflectance_profile(const std::vector<std::uint8_t>& dark, int aperture_samples) {
  const long n = static_cast<long>(dark.size());
  // An aperture of zero or fewer samples is taken as one sample.
  const long width = std::max(1, aperture_samples);
  // sums[i] counts the dark samples before i, so each window's count is one subtraction.
  std::vector<long> sums(dark.size() + 1, 0);
  for (long i = 0; i < n; ++i) sums[static_cast<std::size_t>(i + 1)] = sums[static_cast<std::size_t>(i)] + dark[static_cast<std::size_t>(i)];
  std::vector<double> profile(dark.size());
  for (long i = 0; i < n; ++i) {
    // The window is [i - width/2, i - width/2 + width), clipped to the line. Clipped samples count
    // as paper because the division is by the full width. Example: width 4 at i = 0 gives lo 0 and
    // hi 2; if both samples are dark, covered is 0.5 and reflectance 0.465.
    const long lo = std::clamp(i - width / 2, 0L, n), hi = std::clamp(i - width / 2 + width, 0L, n);
    const double covered = static_cast<double>(sums[static_cast<std::size_t>(hi)] - sums[static_cast<std::size_t>(lo)]) /
                           static_cast<double>(width);
    profile[static_cast<std::size_t>(i)] = paper_reflectance - (paper_reflectance - ink_reflectance) * covered;
  }
  return profile;
}

std::vector<Element> elements_of(const std::vector<double>& profile, double threshold) {
  std::vector<Element> out;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const bool bar = profile[i] < threshold;
    // A new element starts whenever the sample crosses the threshold; its extreme starts at that
    // sample.
    if (out.empty() || out.back().bar != bar) {
      out.push_back({bar, static_cast<long>(i), static_cast<long>(i), profile[i]});
    }
    Element& e = out.back();
    e.end = static_cast<long>(i) + 1;
    e.extreme = bar ? std::min(e.extreme, profile[i]) : std::max(e.extreme, profile[i]);
  }
  return out;
}

double element_non_uniformity(const std::vector<double>& profile, const Element& element) {
  const auto first = profile.begin() + element.begin, last = profile.begin() + element.end;
  // Fewer than three samples leave no room for a dip between two higher sides.
  if (last - first < 3) return 0;
  // A space's dip lies below the peaks on both its sides; a bar's bump
  // above the valleys on both its sides.
  const double sign = element.bar ? -1 : 1;
  std::vector<double> before(static_cast<std::size_t>(last - first));
  double best = -1e9;
  // before[k] is the highest signed value from the element's start through k.
  for (auto it = first; it != last; ++it) {
    best = std::max(best, sign * *it);
    before[static_cast<std::size_t>(it - first)] = best;
  }
  double worst = 0, after = -1e9;
  // Walking back, after holds the highest from k to the end. The dip at k is the lower of the two
  // sides' highs minus the sample. Example: a space reading 0.8, 0.5, 0.7 gives a rim of 0.7 and a
  // dip of 0.2 at the middle.
  for (auto it = last; it != first;) {
    --it;
    after = std::max(after, sign * *it);
    const double rim = std::min(before[static_cast<std::size_t>(it - first)], after);
    worst = std::max(worst, rim - sign * *it);
  }
  return worst;
}

}  // namespace karvel::grade
