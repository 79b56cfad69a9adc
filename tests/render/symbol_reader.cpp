/*
 * Wraps a buffer of one-byte grey pixels in a ZXing view and decodes one symbol of the requested
 * format. The PageRaster overload reuses this with rows packed `width` bytes apart.
 */
#include "symbol_reader.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace karvel::render::testing {

std::optional<std::string> read_symbol(const GreyImage& image, ZXing::BarcodeFormat format) {
  // A missing buffer reads as no symbol instead of reaching ZXing.
  if (image.pixels == nullptr) return std::nullopt;
  const ZXing::ImageView view(image.pixels, image.width, image.height, ZXing::ImageFormat::Lum, image.row_bytes);
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  // Trying rotations lets symbols printed turned a quarter or half read back.
  hints.setTryRotate(true);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

std::optional<std::string> read_symbol(const raster::PageRaster& raster, ZXing::BarcodeFormat format) {
  return read_symbol(GreyImage{raster.pixels.data(), raster.width, raster.height, raster.width}, format);
}

}  // namespace karvel::render::testing
