#include "symbol_reader.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace karvel::render::testing {

std::optional<std::string> read_symbol(const raster::PageRaster& raster, ZXing::BarcodeFormat format) {
  const ZXing::ImageView image(raster.pixels.data(), raster.width, raster.height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  const ZXing::Result result = ZXing::ReadBarcode(image, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

}  // namespace karvel::render::testing
