#pragma once
// The stock file: stocks as text, one section a stock (docs/STOCK_FILE.md).
// The reader takes any bytes: it is bounded in what it keeps and says the
// first fault by its line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"
#include "stock/stock.h"

namespace karvel::stock {

struct StockFileLimits {
  static constexpr std::size_t file_bytes = 1 << 20;
  static constexpr std::size_t line_bytes = 4096;
  static constexpr std::size_t stocks = 1000;
  static constexpr std::size_t name_bytes = 100;
  static constexpr std::size_t areas = 64;
  static constexpr int largest_dots = 100000;
};

// Every stock of the file in its order. A fault (a key outside a section, a
// value out of range, a stock without its size, a name given twice) is an
// Error with its line; the file's stocks are all or nothing.
Result<std::vector<Stock>> read_stock_file(std::string_view text);

// One stock as the reader takes it back.
std::string stock_text(const Stock& stock);

// A length or width as `tlength` and `twidth` take it: digits, and at most
// four decimals after a point, above 0 and at most 99.9999.
bool valid_inches(std::string_view text);

// A name a stock may have: 1 to 100 bytes of UTF-8 without control
// characters, '[' or ']', not starting or ending with a space.
bool valid_stock_name(std::string_view name);

}  // namespace karvel::stock
