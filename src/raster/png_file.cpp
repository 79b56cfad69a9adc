#include "raster/png_file.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace karvel::raster {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; nothing with a destructor may live
// between the setjmp and the calls that can jump.
bool encode(std::FILE* file, const PageRaster& raster, int dots_per_inch, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Tickets are mostly white: fast compression does nearly as well as the best.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto per_metre = static_cast<png_uint_32>(dots_per_inch / 0.0254 + 0.5);
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const std::size_t width = static_cast<std::size_t>(raster.width);
  for (int y = 0; y < raster.height; ++y) {
    pack_row(raster.pixels.data() + static_cast<std::size_t>(y) * width, width, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void pack_row(const std::uint8_t* dots, std::size_t width, std::uint8_t* packed) {
  std::size_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight dots at a time: the low bit of each byte (white dots are 255,
    // black 0) gathered into one byte by one multiplication, the first dot
    // in the high bit. Every product term lands on a bit of its own.
    for (; x + 8 <= width; x += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, dots + x, 8);
      packed[x / 8] = static_cast<std::uint8_t>(((eight & 0x0101010101010101ULL) * 0x8040201008040201ULL) >> 56);
    }
  }
  for (; x < width; x += 8) {
    std::uint8_t byte = 0;
    for (std::size_t i = 0; i < 8 && x + i < width; ++i) {
      if (dots[x + i] != 0) byte |= static_cast<std::uint8_t>(0x80 >> i);
    }
    packed[x / 8] = byte;
  }
}

bool write_png(std::FILE* file, const PageRaster& raster, int dots_per_inch) {
  if (raster.width <= 0 || raster.height <= 0) return false;
  std::vector<png_byte> row((static_cast<std::size_t>(raster.width) + 7) / 8);
  return encode(file, raster, dots_per_inch, row);
}

namespace {

// Encodes into the open file and closes it; the error names the file `name`.
Result<void> write_and_close(std::unique_ptr<std::FILE, FileCloser> file, std::string_view name,
                             const PageRaster& raster, int dots_per_inch) {
  const bool encoded = write_png(file.get(), raster, dots_per_inch);
  const bool flushed = std::fflush(file.get()) == 0;
  const int error = errno;
  std::FILE* raw = file.release();
  const bool closed = std::fclose(raw) == 0;
  if (encoded && flushed && closed) return {};
  return Error{ErrorKind::write_failed,
               std::string(name) + ": " + (encoded ? std::strerror(error) : "PNG encoding failed")};
}

}  // namespace

Result<void> write_png(const std::string& path, const PageRaster& raster, int dots_per_inch) {
  if (raster.width <= 0 || raster.height <= 0) return Error{ErrorKind::bad_value, "empty ticket, no picture written"};
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return Error{ErrorKind::cannot_open, path + ": " + std::strerror(errno)};
  Result<void> written = write_and_close(std::move(file), path, raster, dots_per_inch);
  if (!written) std::remove(path.c_str());
  return written;
}

Result<void> write_png(int fd, std::string_view name, const PageRaster& raster, int dots_per_inch) {
  if (raster.width <= 0 || raster.height <= 0) {
    ::close(fd);
    return Error{ErrorKind::bad_value, std::string(name) + ": empty ticket, no picture written"};
  }
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
  if (!file) {
    const int error = errno;
    ::close(fd);
    return Error{ErrorKind::cannot_open, std::string(name) + ": " + std::strerror(error)};
  }
  return write_and_close(std::move(file), name, raster, dots_per_inch);
}

}  // namespace karvel::raster
