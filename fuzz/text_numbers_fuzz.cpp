// The UTF-8 helpers and the number readers over any bytes: they agree with
// each other, lose nothing and never overflow.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "form/utf8.h"
#include "form/val.h"
#include "fuzz_check.h"

namespace {

using namespace karvel;

void check_utf8(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size(); ++characters) {
    std::size_t start = pos;
    std::uint32_t code = utf8::decode_next(text, pos);
    FUZZ_CHECK(pos > start && pos <= start + 4 && pos <= text.size());
    if (pos - start > 1) {
      // A decoded sequence is valid UTF-8 and encodes back to its bytes.
      FUZZ_CHECK(code >= 0x80 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF));
      FUZZ_CHECK(utf8::encode(code) == text.substr(start, pos - start));
    } else {
      FUZZ_CHECK(code == static_cast<unsigned char>(text[start]));
    }
  }
  FUZZ_CHECK(utf8::length(text) == characters);
  FUZZ_CHECK(utf8::mid(text, 0, characters) == text);
  if (!text.empty()) {
    std::string_view rest = utf8::drop_last(text);
    FUZZ_CHECK(rest.size() < text.size());
    FUZZ_CHECK(utf8::length(rest) + 1 == characters);
    std::size_t pos = rest.size();
    FUZZ_CHECK(static_cast<std::int32_t>(utf8::decode_next(text, pos)) == utf8::last_code(text));
    FUZZ_CHECK(pos == text.size());
  } else {
    FUZZ_CHECK(utf8::last_code(text) == -1);
  }
  std::size_t half = characters / 2;
  FUZZ_CHECK(std::string(utf8::mid(text, 0, half)) + std::string(utf8::mid(text, half, characters)) == text);

  // What Windows-1252 shows is valid UTF-8 with one character per character.
  std::string shown = utf8::through_windows_1252(text);
  FUZZ_CHECK(utf8::length(shown) == characters);
  for (std::size_t pos = 0; pos < shown.size();) {
    std::size_t start = pos;
    std::uint32_t code = utf8::decode_next(shown, pos);
    FUZZ_CHECK(code < 0x80 || pos - start > 1);
  }
}

void check_numbers(std::string_view text) {
  double value = val(text);
  FUZZ_CHECK(!std::isnan(value));
  std::int64_t whole = integer_value(text);
  // Both read the same leading digits: the whole number is the value's
  // integer part, up to rounding and saturation.
  if (std::isfinite(value) && std::fabs(value) < 1e15 && text.find_first_of("eE") == std::string_view::npos) {
    FUZZ_CHECK(std::llabs(whole - static_cast<std::int64_t>(value)) <= 1);  // "1.99999999999999999" reads as 2.0
  }
  std::int64_t big = saturate_to_int64(value);
  int small = saturate_to_int(value);
  FUZZ_CHECK((big < 0) == (small < 0) || big == 0 || small == 0);
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
  std::int64_t sum = saturating_add(whole, big);
  FUZZ_CHECK(big >= 0 ? sum >= whole : sum <= whole);
  FUZZ_CHECK(saturating_add(whole, highest) >= whole && saturating_add(whole, lowest) <= whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check_utf8(text);
  check_numbers(text);
  return 0;
}
