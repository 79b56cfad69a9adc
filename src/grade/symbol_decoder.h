#pragma once
// Reads a symbol from grey pixels as a scanner would: ZXing, asked only
// for the symbology that was printed.

#include <cstdint>
#include <optional>
#include <string>

#include "form/element_catalogue.h"

namespace karvel::grade {

// Grey pixels, 0 black to 255 white, `width` a row, rows one after another.
struct GreyPixels {
  const std::uint8_t* pixels = nullptr;
  int width = 0, height = 0;
};

// The text read, or nothing when no symbol of that symbology reads.
std::optional<std::string> decode_symbol(const GreyPixels& image, Symbology symbology);

// Whether what was read is the data printed: a check digit or a leading
// zero that the symbology adds is allowed.
bool reads_as(const std::string& decoded, const std::string& data);

}  // namespace karvel::grade
