#include "check/slot_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "form/element_catalogue.h"
#include "form/utf8.h"
#include "render/job_parser.h"

namespace karvel::check {
namespace {

// The character as a message shows it, quoted; a byte that is not UTF-8 by
// its value.
std::string quoted(std::uint32_t code) {
  char hex[16];
  if (code < 0x20 || code == 0x7F) {
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return hex;
  }
  return "'" + utf8::encode(code) + "'";
}

std::string unicode_name(std::uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
  return hex;
}

void add(std::vector<TicketFinding>& findings, int slot, FindingKind kind, std::string message) {
  findings.push_back({slot, kind, std::move(message)});
}

// The modulo-10 check digit of UPC and EAN: weight 3 on the digit next to
// the check digit, then 1 and 3 alternately leftwards.
char check_digit(std::string_view body) {
  int sum = 0, weight = 3;
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = 4 - weight;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The first character that is not a digit, or nothing.
std::optional<std::uint32_t> first_non_digit(std::string_view data) {
  for (std::size_t pos = 0; pos < data.size();) {
    const std::uint32_t c = utf8::decode_next(data, pos);
    if (c < '0' || c > '9') return c;
  }
  return std::nullopt;
}

// UPC-A (12 digits) and EAN-13 (13 digits), the last one the check digit.
// Each symbology's finding kinds for its length and its check digit.
struct CheckDigitKinds {
  FindingKind length;
  FindingKind check_digit;
};

void check_upc_ean(const SlotFacts& f, const SymbologyFacts& symbol, CheckDigitKinds kinds,
                   std::vector<TicketFinding>& out) {
  const std::string name(symbol.name);
  const std::size_t digits = symbol.digits;
  if (auto bad = first_non_digit(f.data)) {
    add(out, f.slot, FindingKind::barcode_not_digits,
        std::string(name) + " takes digits only, message has " + quoted(*bad));
    return;
  }
  if (f.data.size() == digits - 1) {
    add(out, f.slot, kinds.length,
        std::string(name) + " needs " + std::to_string(digits) + " digits, message has " +
            std::to_string(f.data.size()) + ": add the check digit " + check_digit(f.data));
    return;
  }
  if (f.data.size() != digits) {
    add(out, f.slot, kinds.length,
        std::string(name) + " needs " + std::to_string(digits) + " digits, message has " +
            std::to_string(f.data.size()));
    return;
  }
  const char expected = check_digit(f.data.substr(0, digits - 1));
  if (f.data.back() != expected) {
    add(out, f.slot, kinds.check_digit,
        std::string(name) + " check digit should be " + expected + ", message ends in " + f.data.back());
  }
}

void check_interleaved(const SlotFacts& f, std::vector<TicketFinding>& out) {
  if (auto bad = first_non_digit(f.data)) {
    add(out, f.slot, FindingKind::barcode_not_digits,
        "Interleaved 2 of 5 takes digits only, message has " + quoted(*bad));
  } else if (f.data.size() % 2 != 0) {
    add(out, f.slot, FindingKind::i25_odd_length,
        "Interleaved 2 of 5 needs an even number of digits, message has " + std::to_string(f.data.size()) +
            ": add a leading 0");
  }
}

bool in_code_39(std::uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.' || c == '$' ||
         c == '/' || c == '+' || c == '%';
}

void check_code_39(const SlotFacts& f, std::vector<TicketFinding>& out) {
  for (std::size_t pos = 0; pos < f.data.size();) {
    const std::uint32_t c = utf8::decode_next(f.data, pos);
    if (in_code_39(c)) continue;
    std::string message = "Code 39 cannot encode " + quoted(c);
    if (c >= 'a' && c <= 'z') message += ": type " + quoted(c - 'a' + 'A');
    if (c == '*') message += ": it starts and stops the symbol";
    add(out, f.slot, FindingKind::code39_character, std::move(message));
    return;
  }
}

void check_code_128(const SlotFacts& f, std::vector<TicketFinding>& out) {
  for (std::size_t pos = 0; pos < f.data.size();) {
    const std::uint32_t c = utf8::decode_next(f.data, pos);
    if (c == '^') {
      add(out, f.slot, FindingKind::code128_character, "'^' ends the Code 128 data early");
      return;
    }
    if (c > 0x7F) {
      add(out, f.slot, FindingKind::code128_character, "Code 128 cannot encode " + quoted(c));
      return;
    }
  }
}

// How much data fits is zint's to say, as the renderer asks it; only the
// closing brace is caught here.
void check_qr(const SlotFacts& f, std::vector<TicketFinding>& out) {
  if (f.data.find('}') != std::string_view::npos) {
    add(out, f.slot, FindingKind::qr_brace, "'}' ends the QR data early");
  }
}

void check_text(const SlotFacts& f, const ElementKind* kind, std::vector<TicketFinding>& out) {
  if (f.encoding == "ANSI") {
    // The data goes out as UTF-8 whatever the encoding, so a printer that
    // reads Windows-1252 takes every byte of a character for a character.
    std::optional<std::uint32_t> outside, doubled;
    for (std::size_t pos = 0; pos < f.data.size();) {
      const std::size_t start = pos;
      const std::uint32_t c = utf8::decode_next(f.data, pos);
      const bool valid = pos - start > 1 || c < 0x80;
      if (!valid) continue;  // a raw byte: the printer reads it as it is
      if (!utf8::in_windows_1252(c)) {
        if (!outside) outside = c;
      } else if (c > 0x7F && !doubled) {
        doubled = c;
      }
    }
    if (outside) {
      add(out, f.slot, FindingKind::not_in_windows_1252,
          quoted(*outside) + " (" + unicode_name(*outside) + ") is not in Windows-1252, which the ANSI printer reads");
    } else if (doubled) {
      add(out, f.slot, FindingKind::utf8_on_ansi,
          quoted(*doubled) + " is sent as UTF-8 and prints as " + std::to_string(utf8::encode(*doubled).size()) +
              " characters on an ANSI printer");
    }
  }
  // The message field's rule cuts such characters from the end of the message.
  if (kind == nullptr || !kind->ascii_only) return;
  if (utf8::last_code(f.message) > 127) {
    add(out, f.slot, FindingKind::resident_font_cut,
        std::string(f.kind) + " cannot print " + quoted(static_cast<std::uint32_t>(utf8::last_code(f.message))) +
            ": the next edit of the message cuts it from the end");
    return;
  }
  for (std::size_t pos = 0; pos < f.data.size();) {
    const std::uint32_t c = utf8::decode_next(f.data, pos);
    if (c > 127) {
      add(out, f.slot, FindingKind::resident_font_non_ascii,
          std::string(f.kind) + " cannot print " + quoted(c) + ": F13 or a scalable font can");
      return;
    }
  }
}

void check_symbol_data(const SlotFacts& f, Symbology symbology, std::vector<TicketFinding>& out) {
  if (f.data.empty()) {
    add(out, f.slot, FindingKind::empty_data, "no data: the symbol cannot print");
    return;
  }
  // Data the printer does not read as a symbol's; zint's own limits,
  // below this, come from the renderer.
  if (f.data.size() >= render::longest_symbol_data) {
    add(out, f.slot, FindingKind::data_too_long,
        "data too long for the symbol: " + std::to_string(f.data.size()) + " bytes, the printer reads at most " +
            std::to_string(render::longest_symbol_data - 1));
    return;
  }
  switch (symbology) {
    case Symbology::upc_a:
      check_upc_ean(f, symbology_facts(symbology), {FindingKind::upc_length, FindingKind::upc_check_digit}, out);
      break;
    case Symbology::ean_13:
      check_upc_ean(f, symbology_facts(symbology), {FindingKind::ean13_length, FindingKind::ean13_check_digit}, out);
      break;
    case Symbology::interleaved_2_of_5: check_interleaved(f, out); break;
    case Symbology::code_39: check_code_39(f, out); break;
    case Symbology::code_128: check_code_128(f, out); break;
    case Symbology::qr: check_qr(f, out); break;
  }
}

}  // namespace

void check_slot(const SlotFacts& f, std::vector<TicketFinding>& out) {
  const ElementKind* kind = find_element_kind(f.kind);
  const ElementClass element_class = kind != nullptr ? kind->element_class : ElementClass::none;
  switch (element_class) {
    case ElementClass::graphic:
      if (f.graphic.empty()) {
        add(out, f.slot, FindingKind::graphic_missing, "no graphic loaded: the slot prints no picture");
      }
      return;
    case ElementClass::barcode:
    case ElementClass::qr: check_symbol_data(f, kind->symbology, out); return;
    case ElementClass::text:
    case ElementClass::scalable:
    case ElementClass::none: check_text(f, kind, out); return;
  }
}

}  // namespace karvel::check
