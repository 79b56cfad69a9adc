#pragma once
// One thing the checks found on a ticket: which slot, its kind, and a short
// message that says what to fix. Each kind has its stable code and its
// severity said once, in the table of finding_kind.cpp; nothing else spells
// a code.

#include <string>
#include <string_view>

namespace karvel::check {

enum class Severity { error, warning };

std::string_view severity_name(Severity severity);  // "error", "warning"

// Every kind of finding the checks report.
enum class FindingKind {
  // A slot's own values (slot_checks.*).
  barcode_not_digits,      // a digits-only symbology given another character
  upc_length,              // UPC-A without 12 digits
  upc_check_digit,         // UPC-A whose last digit is not its check digit
  ean13_length,            // EAN-13 without 13 digits
  ean13_check_digit,       // EAN-13 whose last digit is not its check digit
  i25_odd_length,          // Interleaved 2 of 5 with an odd number of digits
  code39_character,        // a character Code 39 cannot encode
  code128_character,       // a character Code 128 cannot encode, or its '^'
  qr_brace,                // a '}' that ends the QR data early
  not_in_windows_1252,     // a character an ANSI printer cannot print
  utf8_on_ansi,            // a character an ANSI printer prints as several
  resident_font_cut,       // a character the message field's rule cuts
  resident_font_non_ascii, // a character a resident font cannot print
  empty_data,              // a symbol with no data
  data_too_long,           // more data than the symbol or the printer takes
  graphic_missing,         // a graphic slot with no graphic loaded
  // The first copy rendered and drawn (ticket_check.*, render_findings.*).
  beyond_ticket,           // print beyond the ticket's edge, cut off
  overlap,                 // two slots' elements over each other
  ticket_too_large,        // a ticket larger than a printer prints: nothing drawn
  symbol_refused,          // a symbol that cannot be made from its data
  graphic_undecodable,     // a graphic whose bytes are no picture
  printer_command,         // any other command the printer does not print as written
  missing_glyph,           // a character its face has no glyph for
  font_not_installed,      // a face that is not installed: another prints
  text_too_large,          // a glyph too large to draw from its outline
  keep_clear,              // dots inside a keep-clear area of the stock (keep_clear.*)
};

// The stable code ("ean13_check_digit") and the severity of each kind.
std::string_view finding_code(FindingKind kind);
Severity finding_severity(FindingKind kind);

struct TicketFinding {
  int slot = -1;  // -1: the ticket as a whole
  FindingKind kind = FindingKind::printer_command;
  std::string message;  // "EAN-13 check digit should be 8, message ends in 7"

  Severity severity() const { return finding_severity(kind); }
  std::string_view code() const { return finding_code(kind); }
};

}  // namespace karvel::check
