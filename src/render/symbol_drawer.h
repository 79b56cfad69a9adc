#pragma once
// Barcodes and QR symbols as bars: libzint encodes the data and lays out
// its vector rectangles, which are scaled to printer dots here. The bars
// are given unturned, with the symbol's top-left corner at (0, 0).

#include <vector>

#include "error/result.h"
#include "render/job_commands.h"
#include "render/page.h"

namespace karvel::render {

struct SymbolDrawing {
  std::vector<FilledRect> bars;
  double width = 0, height = 0;  // dots
};

// The bars, or why the symbol cannot be drawn: ErrorKind::too_large when
// the symbol cannot hold the data, ErrorKind::bad_value for anything else
// it refuses (a wrong digit count, a height or module width of 0), with
// libzint's words or ours.
Result<SymbolDrawing> draw_linear_symbol(const LinearSymbol& symbol, int module_width);
Result<SymbolDrawing> draw_qr_symbol(const QrSymbol& symbol, int module_width);

}  // namespace karvel::render
