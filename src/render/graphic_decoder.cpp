/*
 * Decodes BMP and PCX file bytes into a top-down bitmap with one flag per pixel, where a pixel is
 * dark when its luminance is below mid-grey. decode_graphic picks the decoder by format tag, or
 * else by the "BM" signature, and hands every other file to PCX. Each decoder checks its header
 * fields, refuses oversized pictures, and confirms that the bytes cover the palette and pixel data
 * before reading any pixel. The little-endian readers and dark_colour are the shared helpers.
 */
#include "render/graphic_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace karvel::render {
namespace {

std::uint32_t u16(std::string_view f, std::size_t at) {
  // Reads little-endian: the byte at `at` is low, so 0x34 then 0x12 gives 0x1234. The caller must
  // make sure at + 1 is in range.
  return static_cast<std::uint8_t>(f[at]) | static_cast<std::uint8_t>(f[at + 1]) << 8;
}
std::uint32_t u32(std::string_view f, std::size_t at) { return u16(f, at) | u16(f, at + 2) << 16; }
std::int32_t i32(std::string_view f, std::size_t at) { return static_cast<std::int32_t>(u32(f, at)); }

// The weights sum to 1000, so mid-grey 128,128,128 gives exactly 128000 and counts as light, while
// 127,127,127 gives 127000 and counts as dark.
bool dark_colour(int red, int green, int blue) { return 299 * red + 587 * green + 114 * blue < 128 * 1000; }

Error failure(std::string message) { return Error{ErrorKind::malformed, std::move(message)}; }

bool size_refused(long long width, long long height) {
  // Taken as long long so that two 32-bit header sizes can multiply without overflow. A negative
  // or zero side is refused here.
  return width < 1 || height < 1 || width * height > largest_graphic_pixels;
}

}  // namespace

Result<DecodedGraphic> decode_bmp(std::string_view f) {
  // 26 bytes cover the file header and the core header's fields read below. A full info header
  // needs more, which is checked next.
  if (f.size() < 26 || f.substr(0, 2) != "BM") return failure("not a BMP file");
  const std::uint32_t pixels_at = u32(f, 10);
  const std::uint32_t info_size = u32(f, 14);
  const bool core_header = info_size == 12;  // the oldest header: 16-bit sizes, 3-byte palette
  // The full header's fields are read up to the colours-used count at offset 46, so 54 bytes must
  // be present.
  if (!core_header && (info_size < 40 || f.size() < 14 + 40)) return failure("BMP header not understood");

  // Signed in the usual header: a negative height stores rows top-down.
  const long long width = core_header ? static_cast<long long>(u16(f, 18)) : static_cast<long long>(i32(f, 18));
  long long height = core_header ? static_cast<long long>(u16(f, 20)) : static_cast<long long>(i32(f, 22));
  const int bits = static_cast<int>(core_header ? u16(f, 24) : u16(f, 28));
  const std::uint32_t compression = core_header ? 0 : u32(f, 30);
  const bool top_down = height < 0;
  height = std::llabs(height);
  if (compression != 0) return failure("compressed BMP not supported");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return failure("BMP bit depth not supported");
  if (size_refused(width, height)) return failure("BMP size refused");

  // The palette follows the 14-byte file header and the info header at its stated size.
  const std::size_t palette_at = 14 + info_size;
  const std::size_t entry = core_header ? 3 : 4;
  std::size_t palette_size = 0;
  if (bits <= 8) {
    palette_size = std::size_t{1} << bits;
    const std::uint32_t used = core_header ? 0 : u32(f, 46);
    // A nonzero colours-used count can shrink the palette. Indices past it stay light, as checked
    // below.
    if (used != 0 && used < palette_size) palette_size = used;
    if (palette_at + palette_size * entry > f.size()) return failure("BMP palette cut short");
  }
  // Rows are padded to a multiple of 4 bytes. A 10-pixel row takes 4 bytes at 1 bit, (10 + 31) /
  // 32 * 4, and 32 bytes at 24 bits, (240 + 31) / 32 * 4.
  const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  // pixels_at is tested first so that the subtraction cannot wrap around.
  if (pixels_at > f.size() || stride * static_cast<std::size_t>(height) > f.size() - pixels_at) {
    return failure("BMP pixels cut short");
  }

  DecodedGraphic g;
  g.width = static_cast<int>(width);
  g.height = static_cast<int>(height);
  g.dark.assign(static_cast<std::size_t>(width * height), false);
  for (long long y = 0; y < height; ++y) {
    // Bottom-up files store the last picture row first.
    const long long stored_row = top_down ? y : height - 1 - y;
    const std::size_t row_at = pixels_at + static_cast<std::size_t>(stored_row) * stride;
    for (long long x = 0; x < width; ++x) {
      bool dark = false;
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x * bits);
        const int byte = static_cast<std::uint8_t>(f[row_at + bit / 8]);
        // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12, in byte 1,
        // with a shift of 8 - 4 - 4 = 0, so it is the low nibble.
        const int index = (byte >> (8 - bits - static_cast<int>(bit % 8))) & ((1 << bits) - 1);
        if (static_cast<std::size_t>(index) < palette_size) {
          const std::size_t p = palette_at + static_cast<std::size_t>(index) * entry;  // blue, green, red
          dark = dark_colour(static_cast<std::uint8_t>(f[p + 2]), static_cast<std::uint8_t>(f[p + 1]),
                             static_cast<std::uint8_t>(f[p]));
        }
      } else {
        // Each pixel stores blue, green, red. At 32 bits the fourth byte is not read.
        const std::size_t p = row_at + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
        dark = dark_colour(static_cast<std::uint8_t>(f[p + 2]), static_cast<std::uint8_t>(f[p + 1]),
                           static_cast<std::uint8_t>(f[p]));
      }
      g.dark[static_cast<std::size_t>(y * width + x)] = dark;
    }
  }
  return g;
}

Result<DecodedGraphic> decode_pcx(std::string_view f) {
  constexpr std::size_t header_size = 128;
  if (f.size() < header_size || static_cast<std::uint8_t>(f[0]) != 0x0A) return failure("not a PCX file");
  const int bits = static_cast<std::uint8_t>(f[3]);
  const int planes = static_cast<std::uint8_t>(f[65]);
  // The window's edges are inclusive, so xmin 0 and xmax 99 give 100. A reversed window gives a
  // size that is then refused.
  const long long width = static_cast<long long>(u16(f, 8)) - u16(f, 4) + 1;
  const long long height = static_cast<long long>(u16(f, 10)) - u16(f, 6) + 1;
  const std::size_t bytes_per_line = u16(f, 66);
  // When byte 2 is not 1, every data byte is copied as it stands.
  const bool run_length = f[2] == 1;
  if (planes != 1 || (bits != 1 && bits != 8)) return failure("PCX depth not supported");
  if (size_refused(width, height)) return failure("PCX size refused");
  // Each scan line must hold width * bits bits.
  if (bytes_per_line * 8 < static_cast<std::size_t>(width * bits)) return failure("PCX line length too short");

  const std::size_t total = bytes_per_line * static_cast<std::size_t>(height);
  const std::string_view data = f.substr(header_size);
  // A run expands one byte pair to at most 63 bytes.
  if (total > data.size() * 63) return failure("PCX pixels cut short");
  std::string lines;
  lines.reserve(total);
  std::size_t at = 0;
  while (lines.size() < total && at < data.size()) {
    const auto byte = static_cast<std::uint8_t>(data[at++]);
    // A byte with its top two bits set starts a run: the low six bits are the count and the next
    // byte is the value, so 0xC5 0xFF gives five 0xFF bytes. The count is clamped so the run never
    // passes `total`.
    if (run_length && byte >= 0xC0) {
      // A run marker as the last byte ends decoding, and the length check below then fails.
      if (at >= data.size()) break;
      lines.append(std::min<std::size_t>(byte & 0x3F, total - lines.size()), data[at++]);
    } else {
      lines.push_back(static_cast<char>(byte));
    }
  }
  if (lines.size() < total) return failure("PCX pixels cut short");

  // 8-bit pictures keep 256 colours after a 0x0C marker at the file's end;
  // without it the index is read as a grey level. 1-bit pictures take
  // their two colours from the header's palette.
  const bool palette_at_end = bits == 8 && f.size() >= header_size + 769 &&
                              static_cast<std::uint8_t>(f[f.size() - 769]) == 0x0C;
  const std::string_view palette = bits == 8 ? (palette_at_end ? f.substr(f.size() - 768) : std::string_view{})
                                             : f.substr(16, 6);
  // When the header's two colours are the same, they cannot tell ink from paper, so the fixed rule
  // below applies.
  const bool header_palette_usable = bits == 1 && palette.substr(0, 3) != palette.substr(3, 3);

  DecodedGraphic g;
  g.width = static_cast<int>(width);
  g.height = static_cast<int>(height);
  g.dark.assign(static_cast<std::size_t>(width * height), false);
  for (long long y = 0; y < height; ++y) {
    // Decoded rows lie bytes_per_line apart, which may be wider than the picture.
    const std::size_t row_at = static_cast<std::size_t>(y) * bytes_per_line;
    for (long long x = 0; x < width; ++x) {
      int index = 0;
      if (bits == 1) {
        index = (static_cast<std::uint8_t>(lines[row_at + static_cast<std::size_t>(x / 8)]) >> (7 - x % 8)) & 1;
      } else {
        index = static_cast<std::uint8_t>(lines[row_at + static_cast<std::size_t>(x)]);
      }
      bool dark = false;
      if (bits == 1 && !header_palette_usable) {
        dark = index == 0;  // a set bit is white paper
      } else if (palette.empty()) {
        dark = index < 128;
      } else {
        const std::size_t p = static_cast<std::size_t>(index) * 3;
        dark = dark_colour(static_cast<std::uint8_t>(palette[p]), static_cast<std::uint8_t>(palette[p + 1]),
                           static_cast<std::uint8_t>(palette[p + 2]));
      }
      g.dark[static_cast<std::size_t>(y * width + x)] = dark;
    }
  }
  return g;
}

Result<DecodedGraphic> decode_graphic(GraphicFormat format, std::string_view file) {
  if (format == GraphicFormat::unknown) {
    // A file without the "BM" signature goes to PCX, which refuses anything that lacks its 0x0A
    // marker.
    format = file.substr(0, 2) == "BM" ? GraphicFormat::bmp : GraphicFormat::pcx;
  }
  return format == GraphicFormat::bmp ? decode_bmp(file) : decode_pcx(file);
}

}  // namespace karvel::render
