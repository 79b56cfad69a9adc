/*
 * Reads a grey image with ZXing, restricted to the one symbology that was printed, and compares
 * the text read with the data printed. decode_symbol reads once, without rotation or extra effort,
 * and returns the text or nothing. reads_as accepts an exact match or one extra character at
 * either end.
 */
#include "grade/symbol_decoder.h"

// Defined before the ZXing header so its result text comes as a UTF-8 std::string, which
// decode_symbol returns as it is.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace karvel::grade {
namespace {

ZXing::BarcodeFormat format_of(Symbology symbology) {
  switch (symbology) {
    case Symbology::interleaved_2_of_5: return ZXing::BarcodeFormat::ITF;
    case Symbology::upc_a: return ZXing::BarcodeFormat::UPCA;
    case Symbology::ean_13: return ZXing::BarcodeFormat::EAN13;
    case Symbology::code_39: return ZXing::BarcodeFormat::Code39;
    case Symbology::code_128: return ZXing::BarcodeFormat::Code128;
    case Symbology::qr: return ZXing::BarcodeFormat::QRCode;
  }
  // A symbology value outside the listed cases asks for no format.
  return ZXing::BarcodeFormat::None;
}

}  // namespace

std::optional<std::string> decode_symbol(const GreyPixels& image, Symbology symbology) {
  // A null or empty image returns nothing without calling ZXing.
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return std::nullopt;
  const ZXing::ImageView view(image.pixels, image.width, image.height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(format_of(symbology));
  // Without extra effort, a symbol that reads only under a harder search counts as unread.
  hints.setTryHarder(false);
  hints.setTryRotate(false);  // the picture is already turned to read
  hints.setMaxNumberOfSymbols(1);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

bool reads_as(const std::string& decoded, const std::string& data) {
  if (decoded == data) return true;
  // EAN-13 and UPC-A add their check digit, Interleaved 2 of 5 a leading
  // zero to an odd count of digits.
  if (decoded.size() == data.size() + 1) {
    // Data "12345" matches "123450" or "012345"; the extra character can be anything, not only a
    // digit.
    return decoded.compare(0, data.size(), data) == 0 || decoded.compare(1, data.size(), data) == 0;
  }
  return false;
}

}  // namespace karvel::grade
