#pragma once
// A position in dots rounded to the whole dot whose centre it is nearest,
// said once for the rasteriser and the grader, which must agree on which
// dots an element covers.

#include <algorithm>
#include <cmath>

namespace karvel::render {

// Far beyond any page, yet far from overflowing when dots are added; a
// position that is no number lands on 0.
inline long whole(double v) { return std::isfinite(v) ? std::lround(std::clamp(v, -1e9, 1e9)) : 0; }

}  // namespace karvel::render
