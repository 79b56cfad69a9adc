#pragma once
// Print growth: a hot or worn head prints every dark dot a little wider.
// The model (docs/GRADING.md): each edge between dark and light moves
// outwards from the dark side by half the growth, along and across the
// bars alike; negative growth moves it inwards. Edges move on a grid of
// 1/8 dot at the finest.

#include <cstdint>
#include <vector>

#include "grade/symbol_view.h"

namespace karvel::grade {

// Samples per dot for a growth: the coarsest of 1, 2, 4, 8 on which half
// the growth is a whole number of samples (8 when none is).
int samples_for_growth(double growth);

// Half the growth in samples of `samples_per_dot`, rounded.
int edge_shift(double growth, int samples_per_dot);

// A picture `scale` samples to the dot, 1 for dark, 0 for light; what lies
// beyond the ticket is light.
struct GrownImage {
  int width = 0, height = 0, scale = 1;
  std::vector<std::uint8_t> dark;
  std::uint8_t at(int x, int y) const {
    return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The view with every dark area grown (or shrunk) in both directions, at
// the resolution the growth needs but no more than `largest_samples`
// samples in all (coarser, with the growth rounded to it, beyond).
// `least_scale` asks for at least that many samples to the dot.
GrownImage grow(const LocalImage& view, double growth, int least_scale = 1, long largest_samples = long{6} << 20);

// The grown picture as a scanner's camera sees it: grey, 0 black to 255
// white, `pixels_per_dot` pixels a dot (a divisor of its scale), each the
// mean of the samples it covers.
struct GreyPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
GreyPicture grey_picture(const GrownImage& grown, int pixels_per_dot);

// One row of the view grown along the row only: `samples_per_dot` samples
// per dot, from u = u_begin to u_end (1 dark, 0 light).
std::vector<std::uint8_t> grown_row(const LocalImage& view, long v, long u_begin, long u_end, double growth,
                                    int samples_per_dot);

}  // namespace karvel::grade
