#pragma once
// A scan reflectance profile, as a verifier's scan line sees the print:
// paper and ink of fixed reflectance, looked at through a slit aperture a
// little narrower than one module (docs/GRADING.md), and the profile cut
// into bars and spaces at the global threshold.

#include <cstdint>
#include <vector>

namespace karvel::grade {

inline constexpr double paper_reflectance = 0.85;  // thermal paper, fresh
inline constexpr double ink_reflectance = 0.08;    // a fully developed dot
inline constexpr double aperture_modules = 0.8;    // slit width, in modules
inline constexpr int profile_samples_per_dot = 8;

// Reflectance through an aperture of `aperture_samples` samples, centred on
// each sample of a line of dark (1) and light (0) samples; beyond the line
// is paper.
std::vector<double> reflectance_profile(const std::vector<std::uint8_t>& dark, int aperture_samples);

struct Element {
  bool bar = false;
  long begin = 0, end = 0;  // samples
  double extreme = 0;       // the lowest reflectance of a bar, the highest of a space
  double width() const { return static_cast<double>(end - begin); }
};

// Runs below the threshold are bars, the others spaces, in order.
std::vector<Element> elements_of(const std::vector<double>& profile, double threshold);

// The largest dip in a space or bump in a bar, between its own edges.
double element_non_uniformity(const std::vector<double>& profile, const Element& element);

}  // namespace karvel::grade
