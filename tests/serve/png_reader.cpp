/*
 * Decodes a PNG file with libpng's simplified API into a PageRaster of one grey byte per pixel, or
 * nullopt when the file cannot be opened or decoded.
 */
#include "png_reader.h"

#include <png.h>

namespace karvel::test {

std::optional<raster::PageRaster> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Set after begin_read, this makes libpng convert any colour type to 8-bit grey.
  image.format = PNG_FORMAT_GRAY;
  raster::PageRaster raster;
  raster.width = static_cast<int>(image.width);
  raster.height = static_cast<int>(image.height);
  raster.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, raster.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return raster;
}

}  // namespace karvel::test
