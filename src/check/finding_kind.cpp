// Each kind of finding with its code and its severity: the one table.

#include <array>

#include "check/ticket_finding.h"

namespace karvel::check {
namespace {

// One row ties a kind to the code its finding shows and to its severity.
struct KindRow {
  FindingKind kind;
  std::string_view code;
  Severity severity;
};

// The lookup scans this table, so a kind's row can sit anywhere except for the fallback below. The
// size, 26, must match the number of rows given.
constexpr std::array<KindRow, 26> kinds = {{
    {FindingKind::barcode_not_digits, "barcode_not_digits", Severity::error},
    {FindingKind::upc_length, "upc_length", Severity::error},
    {FindingKind::upc_check_digit, "upc_check_digit", Severity::error},
    {FindingKind::ean13_length, "ean13_length", Severity::error},
    {FindingKind::ean13_check_digit, "ean13_check_digit", Severity::error},
    {FindingKind::i25_odd_length, "i25_odd_length", Severity::error},
    {FindingKind::code39_character, "code39_character", Severity::error},
    {FindingKind::code128_character, "code128_character", Severity::error},
    {FindingKind::qr_brace, "qr_brace", Severity::error},
    {FindingKind::not_in_windows_1252, "not_in_windows_1252", Severity::error},
    {FindingKind::utf8_on_ansi, "utf8_on_ansi", Severity::warning},
    {FindingKind::resident_font_cut, "resident_font_cut", Severity::warning},
    {FindingKind::resident_font_non_ascii, "resident_font_non_ascii", Severity::warning},
    {FindingKind::empty_data, "empty_data", Severity::error},
    {FindingKind::data_too_long, "data_too_long", Severity::error},
    {FindingKind::graphic_missing, "graphic_missing", Severity::warning},
    {FindingKind::beyond_ticket, "beyond_ticket", Severity::warning},
    {FindingKind::overlap, "overlap", Severity::warning},
    {FindingKind::ticket_too_large, "ticket_too_large", Severity::error},
    {FindingKind::symbol_refused, "symbol_refused", Severity::error},
    {FindingKind::graphic_undecodable, "graphic_undecodable", Severity::error},
    {FindingKind::printer_command, "printer_command", Severity::warning},
    {FindingKind::missing_glyph, "missing_glyph", Severity::warning},
    {FindingKind::font_not_installed, "font_not_installed", Severity::warning},
    {FindingKind::text_too_large, "text_too_large", Severity::warning},
    {FindingKind::keep_clear, "keep_clear", Severity::warning},
}};

// This is a linear scan over the 26 rows. If a kind appeared twice, only its first row would ever
// be used.
const KindRow& row_of(FindingKind kind) {
  for (const KindRow& row : kinds) {
    if (row.kind == kind) return row;
  }
  // A kind with no row indexes the table by printer_command's numeric value. Keeping the rows in
  // the enum's order makes that the printer_command row, whose severity is a warning.
  return kinds[static_cast<std::size_t>(FindingKind::printer_command)];
}

}  // namespace

// The code and the severity both come through row_of, so for any kind they always come from the
// same row.
std::string_view finding_code(FindingKind kind) { return row_of(kind).code; }

Severity finding_severity(FindingKind kind) { return row_of(kind).severity; }

}  // namespace karvel::check
