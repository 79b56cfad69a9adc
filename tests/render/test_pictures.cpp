/*
 * Builds BMP and PCX files byte by byte from a Pattern: a fixed header, a palette where needed,
 * then the pixel rows, so a test knows every pixel the renderer should print. Multi-byte fields
 * are written low byte first through put16 and put32. The width comes from the first row, so the
 * pattern needs at least one row and every row must be at least that long.
 */
#include "test_pictures.h"

#include <cstdint>

namespace karvel::render::testing {
namespace {

void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low 16 bits go first, giving a little-endian 32-bit value.
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// Patterns are indexed by row first, then column.
bool dark_at(const Pattern& p, std::size_t x, std::size_t y) { return p[y][x] == '#'; }

}  // namespace

std::string make_bmp(const Pattern& pattern, int bits, BmpLayout layout, unsigned dark) {
  const auto width = static_cast<std::uint32_t>(pattern[0].size());
  const auto height = static_cast<std::uint32_t>(pattern.size());
  // Paletted depths get 2^bits entries (4 bits → 16), while 24-bit files have no palette.
  const std::uint32_t colours = bits <= 8 ? 1u << bits : 0;
  // Each row is padded to a multiple of 4 bytes. For example, 4 pixels at 24 bits are 96 bits, so
  // (96 + 31) / 32 * 4 = 12 bytes; at 1 bit they take 4 bytes.
  const std::uint32_t stride = (width * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
  // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
  // palette entry.
  const std::uint32_t pixels_at = 14 + 40 + colours * 4;

  std::string f = "BM";
  put32(f, pixels_at + stride * height);
  put32(f, 0);
  put32(f, pixels_at);
  put32(f, 40);
  put32(f, width);
  // A top-down file stores its height as a negative 32-bit value.
  put32(f, layout == BmpLayout::top_down ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
  put16(f, 1);
  put16(f, static_cast<unsigned>(bits));
  put32(f, 0);  // uncompressed
  put32(f, stride * height);
  put32(f, 2835);
  put32(f, 2835);
  put32(f, colours);
  put32(f, 0);
  // Palette: entry 0 white, entry 1 the dark colour, the rest white.
  for (std::uint32_t i = 0; i < colours; ++i) {
    // Each palette entry is stored blue, green, red, then a zero byte.
    const unsigned c = i == 1 ? dark : 0xFFFFFF;
    f.push_back(static_cast<char>(c & 0xFF));
    f.push_back(static_cast<char>((c >> 8) & 0xFF));
    f.push_back(static_cast<char>((c >> 16) & 0xFF));
    f.push_back(0);
  }
  for (std::uint32_t stored = 0; stored < height; ++stored) {
    // Bottom-up files store the bottom pattern row first.
    const std::uint32_t y = layout == BmpLayout::top_down ? stored : height - 1 - stored;
    std::string row(stride, '\0');
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool d = dark_at(pattern, x, y);
      if (bits == 24) {
        const unsigned c = d ? dark : 0xFFFFFF;
        row[x * 3] = static_cast<char>(c & 0xFF);
        row[x * 3 + 1] = static_cast<char>((c >> 8) & 0xFF);
        row[x * 3 + 2] = static_cast<char>((c >> 16) & 0xFF);
      } else if (d) {
        const std::uint32_t bit = x * static_cast<std::uint32_t>(bits);
        // Sub-byte pixels are packed from the most significant bit and set to index 1, the dark
        // entry. At 4 bits, x = 1 starts at bit 4, so the shift is 8 - 4 - 4 = 0 and the low
        // nibble becomes 1.
        row[bit / 8] = static_cast<char>(row[bit / 8] | (1 << (8 - bits - static_cast<int>(bit % 8))));
      }
    }
    f += row;
  }
  return f;
}

std::string make_pcx(const Pattern& pattern, int bits) {
  const auto width = static_cast<unsigned>(pattern[0].size());
  const auto height = static_cast<unsigned>(pattern.size());
  // Lines hold an even number of bytes. At 1 bit, 4 pixels round up to 16 bits, giving 2 bytes; at
  // 8 bits, 5 pixels round up to 6 bytes.
  const unsigned bytes_per_line = bits == 1 ? (width + 15) / 16 * 2 : (width + 1) / 2 * 2;
  std::string f(128, '\0');
  f[0] = 0x0A;
  f[1] = 5;
  f[2] = 1;  // run-length encoded
  f[3] = static_cast<char>(bits);
  std::string xy;
  put16(xy, 0);
  put16(xy, 0);
  put16(xy, width - 1);
  put16(xy, height - 1);
  // Bytes 4 to 11 hold the picture's first and last x and y.
  f.replace(4, 8, xy);
  // 1-bit: header palette entry 0 black, entry 1 white.
  f[19] = f[20] = f[21] = static_cast<char>(0xFF);
  f[65] = 1;
  std::string bpl;
  put16(bpl, bytes_per_line);
  f.replace(66, 2, bpl);

  for (unsigned y = 0; y < height; ++y) {
    // 1-bit lines start all white and dark pixels clear their bit. 8-bit lines start at index 0,
    // which is white.
    std::string line(bytes_per_line, bits == 1 ? static_cast<char>(0xFF) : '\0');
    for (unsigned x = 0; x < width; ++x) {
      const bool d = dark_at(pattern, x, y);
      if (bits == 1) {
        if (d) line[x / 8] = static_cast<char>(line[x / 8] & ~(0x80 >> (x % 8)));
      } else {
        line[x] = static_cast<char>(d ? 1 : 0);  // palette: 0 white, 1 black
      }
    }
    // Runs of equal bytes, and single bytes that look like a run count.
    for (std::size_t i = 0; i < line.size();) {
      std::size_t run = 1;
      while (i + run < line.size() && line[i + run] == line[i] && run < 63) ++run;
      const auto b = static_cast<unsigned char>(line[i]);
      // A lone byte of 0xC0 or more would be read as a count, so it gets a count of 1 first; a
      // single white 0xFF is written as 0xC1 0xFF.
      if (run > 1 || b >= 0xC0) f.push_back(static_cast<char>(0xC0 | run));
      f.push_back(line[i]);
      i += run;
    }
  }
  if (bits == 8) {
    // The 8-bit palette follows its marker byte as 256 RGB triples, and only entry 0 is set to
    // white.
    f.push_back(0x0C);
    std::string palette(768, '\0');
    for (int i = 0; i < 3; ++i) palette[static_cast<std::size_t>(i)] = static_cast<char>(0xFF);  // 0 white
    f += palette;  // 1 and up black
  }
  return f;
}

}  // namespace karvel::render::testing
