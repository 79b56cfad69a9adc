#pragma once
// The pictures a "<bmp><Gn>" or "<pcx><Gn>" command downloads, decoded to
// one bit per pixel: a pixel whose colour is darker than mid-grey prints.
// Uncompressed BMP at 1, 4, 8, 24 and 32 bits, bottom-up and top-down;
// RLE PCX at 1 bit and 8 bits. Anything else, or a file cut short, is an
// Error (ErrorKind::malformed) saying what is wrong, never a crash.

#include <string_view>
#include <vector>

#include "error/result.h"
#include "render/job_commands.h"

namespace karvel::render {

struct DecodedGraphic {
  int width = 0, height = 0;
  std::vector<bool> dark;  // row by row from the top
};

// Pictures past this many pixels are refused: no ticket is that large,
// and a forged header must not claim gigabytes.
inline constexpr long long largest_graphic_pixels = 1LL << 26;

Result<DecodedGraphic> decode_bmp(std::string_view file);
Result<DecodedGraphic> decode_pcx(std::string_view file);

// By the format tag; an unknown format is told by the file's first bytes.
Result<DecodedGraphic> decode_graphic(GraphicFormat format, std::string_view file);

}  // namespace karvel::render
