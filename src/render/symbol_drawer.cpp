#include "render/symbol_drawer.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace karvel::render {
namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolHandle = std::unique_ptr<zint_symbol, SymbolDeleter>;

int zint_type(Symbology symbology) {
  switch (symbology) {
    case Symbology::interleaved_2_of_5: return BARCODE_C25INTER;
    case Symbology::upc_a: return BARCODE_UPCA;
    case Symbology::ean_13: return BARCODE_EANX;
    case Symbology::code_39: return BARCODE_CODE39;
    case Symbology::code_128: return BARCODE_CODE128;
    case Symbology::qr: return BARCODE_QRCODE;
  }
  return BARCODE_CODE128;
}

bool is_ascii(const std::string& data) {
  for (unsigned char c : data) {
    if (c >= 0x80) return false;
  }
  return true;
}

// EAN-13 and UPC-A take their digits with or without the check digit;
// libzint would read fewer digits as another symbol (EAN-8, add-ons).
std::string digits_problem(const SymbologyFacts& facts, const std::string& data) {
  const std::size_t shortest = facts.digits - 1;
  if (data.size() != shortest && data.size() != facts.digits) {
    return std::string(facts.name) + " needs " + std::to_string(shortest) + " or " + std::to_string(facts.digits) +
           " digits";
  }
  return {};
}

// Encodes `data` and copies the vector rectangles, scaled so that one
// module is `module_width` dots across and one unit of height is
// `height_unit` dots.
Result<SymbolDrawing> encode(SymbolHandle symbol, const std::string& data, int module_width, double height_unit) {
  if (module_width < 1) return Error{ErrorKind::bad_value, "module width 0"};
  symbol->show_hrt = 0;
  symbol->scale = 0.5f;  // libzint's vector output counts two units per module at scale 1
  const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                     static_cast<int>(data.size()));
  if (status >= ZINT_ERROR) {
    return Error{status == ZINT_ERROR_TOO_LONG ? ErrorKind::too_large : ErrorKind::bad_value, symbol->errtxt};
  }
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || symbol->vector == nullptr) {
    return Error{ErrorKind::bad_value, symbol->errtxt};
  }
  SymbolDrawing drawing;
  // The vector counts in whole modules; rounding undoes float noise.
  const auto dots = [](float units, double unit) { return std::round(static_cast<double>(units) * unit); };
  for (const zint_vector_rect* r = symbol->vector->rectangles; r != nullptr; r = r->next) {
    if (r->colour == 8) continue;  // white: the paper shows through
    drawing.bars.push_back({dots(r->x, module_width), dots(r->y, height_unit), dots(r->width, module_width),
                            dots(r->height, height_unit)});
  }
  drawing.width = dots(symbol->vector->width, module_width);
  drawing.height = dots(symbol->vector->height, height_unit);
  return drawing;
}

}  // namespace

Result<SymbolDrawing> draw_linear_symbol(const LinearSymbol& linear, int module_width) {
  if (const SymbologyFacts& facts = symbology_facts(linear.symbology); facts.digits > 0) {
    if (std::string problem = digits_problem(facts, linear.data); !problem.empty()) {
      return Error{ErrorKind::bad_value, problem};
    }
  }
  if (linear.height < 1) return Error{ErrorKind::bad_value, "barcode height 0"};
  SymbolHandle symbol(ZBarcode_Create());
  symbol->symbology = zint_type(linear.symbology);
  symbol->input_mode = is_ascii(linear.data) ? DATA_MODE : UNICODE_MODE;
  symbol->guard_descent = 0;  // every bar as high as the height asks
  // Heights count in dots, not modules: the bars are `height` dots high
  // whatever the module width.
  symbol->height = static_cast<float>(linear.height);
  Result<SymbolDrawing> drawing = encode(std::move(symbol), linear.data, module_width, 1);
  if (!drawing && !is_ascii(linear.data)) {
    // Not valid UTF-8: the bytes go into the symbol as they are.
    SymbolHandle raw(ZBarcode_Create());
    raw->symbology = zint_type(linear.symbology);
    raw->guard_descent = 0;
    raw->height = static_cast<float>(linear.height);
    drawing = encode(std::move(raw), linear.data, module_width, 1);
  }
  return drawing;
}

Result<SymbolDrawing> draw_qr_symbol(const QrSymbol& qr, int module_width) {
  SymbolHandle symbol(ZBarcode_Create());
  symbol->symbology = BARCODE_QRCODE;
  if (!is_ascii(qr.data)) {
    // Text beyond ASCII is sent as UTF-8 and marked so, which lets a
    // reader give back exactly the characters typed.
    symbol->input_mode = UNICODE_MODE;
    symbol->eci = 26;
  }
  const int side = qr.module_dots * module_width;
  Result<SymbolDrawing> drawing = encode(std::move(symbol), qr.data, side, side);
  if (!drawing && !is_ascii(qr.data)) {
    // Not valid UTF-8: the bytes go into the symbol as they are.
    SymbolHandle raw(ZBarcode_Create());
    raw->symbology = BARCODE_QRCODE;
    drawing = encode(std::move(raw), qr.data, side, side);
  }
  return drawing;
}

}  // namespace karvel::render
