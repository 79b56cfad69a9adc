#pragma once
// Small BMP and PCX files built in memory from a pattern of dark and light
// pixels, so tests know every pixel a graphic should print.

#include <string>
#include <vector>

namespace karvel::render::testing {

// Rows from the top; '#' dark, anything else light.
using Pattern = std::vector<std::string>;

enum class BmpLayout { bottom_up, top_down };

// `bits` is 1, 4, 8 or 24. Dark pixels get `dark` as their colour
// (0xRRGGBB), light ones white.
std::string make_bmp(const Pattern& pattern, int bits, BmpLayout layout, unsigned dark = 0x000000);

// `bits` is 1 or 8; run-length encoded.
std::string make_pcx(const Pattern& pattern, int bits);

}  // namespace karvel::render::testing
