// Any bytes read as a stock file without harm, and every stock read writes
// back to text that reads as the same stock; the printer offsets file too.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calibration/printer_offset.h"
#include "fuzz_check.h"
#include "stock/stock_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  karvel::Result<std::vector<karvel::stock::Stock>> read = karvel::stock::read_stock_file(bytes);
  if (read) {
    FUZZ_CHECK(read->size() <= karvel::stock::StockFileLimits::stocks);
    for (const karvel::stock::Stock& stock : *read) {
      FUZZ_CHECK(stock.keep_clear.size() <= karvel::stock::StockFileLimits::areas);
      karvel::Result<std::vector<karvel::stock::Stock>> again =
          karvel::stock::read_stock_file(karvel::stock::stock_text(stock));
      FUZZ_CHECK(again && again->size() == 1 && again->front() == stock);
    }
  } else {
    FUZZ_CHECK(!read.error().message.empty());
  }
  karvel::Result<karvel::calibration::OffsetTable> offsets = karvel::calibration::read_offsets(bytes);
  if (offsets) {
    karvel::Result<karvel::calibration::OffsetTable> again =
        karvel::calibration::read_offsets(karvel::calibration::offsets_text(*offsets));
    FUZZ_CHECK(again && *again == *offsets);
  }
  return 0;
}
