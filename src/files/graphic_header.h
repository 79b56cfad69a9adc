#pragma once
// A graphic file's width and height as its header states them, read from
// the file's own first bytes, whatever it is named or whichever slot it is
// loaded into: "BM" starts a BMP, the byte 0x0A a PCX. Every part that
// sizes a graphic (get graphics, the import of printer code) reads it here.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "form/element_catalogue.h"

namespace karvel {

// The kind the file's first bytes say; unknown for any other file.
GraphicFormat graphic_format_of(std::string_view file);

struct GraphicSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const GraphicSize&) const = default;
};

// The header's fields as they stand, never checked against the pixels:
// a BMP's info header width and height read unsigned (a top-down image's
// negative height comes out as 2^32 minus its magnitude), a PCX's XMax and
// YMax (not XMax - XMin + 1). A header cut short reads its missing bytes
// as 0; a file of no known kind has no size, 0 by 0.
GraphicSize graphic_size(std::string_view file);

// Unsigned little-endian field of `size` bytes at `offset`; bytes past the
// end of a short file count as 0.
std::uint32_t read_le(std::string_view bytes, std::size_t offset, std::size_t size);

}  // namespace karvel
