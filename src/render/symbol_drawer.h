#pragma once
// Barcodes and QR symbols as bars: libzint encodes the data and lays out
// its vector rectangles, which are scaled to printer dots here. The bars
// are given unturned, with the symbol's top-left corner at (0, 0).

#include <string>
#include <vector>

#include "render/job_commands.h"
#include "render/page.h"

namespace karvel::render {

struct SymbolDrawing {
  std::vector<FilledRect> bars;
  double width = 0, height = 0;  // dots
  std::string error;             // empty when the symbol was drawn
  bool data_too_long = false;    // refused because the symbol cannot hold the data
};

SymbolDrawing draw_linear_symbol(const LinearSymbol& symbol, int module_width);
SymbolDrawing draw_qr_symbol(const QrSymbol& symbol, int module_width);

}  // namespace karvel::render
