/*
 * Packs a render raster into a 1-bit greyscale PNG through libpng, writing one row at a time. The
 * row buffer is allocated by the caller, so no object with a destructor sits in the region libpng
 * may longjmp out of. write_png owns the file: it checks the flush and the close itself and
 * deletes the file on any failure, so a partial PNG is not left behind.
 */
#include "serve/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace karvel::serve {
namespace {

// Lets unique_ptr close the file on early returns; fclose's result is ignored here, so write_png
// closes explicitly where it needs that result.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; nothing with a destructor may live
// between the setjmp and the calls that can jump.
bool encode(std::FILE* file, const render::PageRaster& raster, int dots_per_inch, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when a later libpng call fails and jumps back here; both structs are
  // then destroyed and encoding reports failure.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Tickets are mostly white: fast compression does nearly as well as the best.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Pixels per metre from dots per inch, rounded: 203 dpi gives 203 / 0.0254 + 0.5 = 7992.6,
  // stored as 7992.
  const auto per_metre = static_cast<png_uint_32>(dots_per_inch / 0.0254 + 0.5);
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const std::size_t width = static_cast<std::size_t>(raster.width);
  for (int y = 0; y < raster.height; ++y) {
    std::fill(row.begin(), row.end(), png_byte{0});
    const std::uint8_t* dots = raster.pixels.data() + static_cast<std::size_t>(y) * width;
    // A set bit is white in a 1-bit grey image.
    for (std::size_t x = 0; x < width; ++x) {
      // Eight dots per byte, the leftmost in the high bit: x = 10 sets 0x20 in row[1].
      if (dots[x] != 0) row[x / 8] |= static_cast<png_byte>(0x80 >> (x % 8));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<std::string> write_png(const std::string& path, const render::PageRaster& raster, int dots_per_inch) {
  if (raster.width <= 0 || raster.height <= 0) return "empty ticket, no picture written";
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return path + ": " + std::strerror(errno);
  // (width + 7) / 8 bytes per row: a width of 203 takes 26.
  std::vector<png_byte> row((static_cast<std::size_t>(raster.width) + 7) / 8);
  const bool encoded = encode(file.get(), raster, dots_per_inch, row);
  // errno is read straight after the flush, before fclose can change it.
  const bool flushed = std::fflush(file.get()) == 0;
  const int error = errno;
  // Released so the close happens once, here, with its result checked.
  std::FILE* raw = file.release();
  const bool closed = std::fclose(raw) == 0;
  if (encoded && flushed && closed) return std::nullopt;
  std::remove(path.c_str());
  return path + ": " + (encoded ? std::strerror(error) : "PNG encoding failed");
}

}  // namespace karvel::serve
