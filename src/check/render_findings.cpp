/*
 * Turns one renderer or rasteriser finding into the checks' finding on a given slot. The checks'
 * kind is chosen by a switch on the renderer's kind, and each kind either keeps the renderer's
 * message or is worded from the renderer's cause.
 */
#include "check/render_findings.h"

#include <string>

namespace karvel::check {

TicketFinding from_render_finding(const render::Finding& found, int slot) {
  using Rendered = render::FindingKind;
  // The switch names every renderer kind and has no default, so a compiler that warns on unhandled
  // enumerators flags a new kind here.
  switch (found.kind) {
    case Rendered::beyond_edge:
      return {slot, FindingKind::beyond_ticket, found.message};
    case Rendered::symbol_refused:
      // For these three kinds the text is built from found.cause, not found.message.
      return {slot, FindingKind::symbol_refused, "the symbol cannot be made: " + found.cause};
    case Rendered::symbol_data_too_long:
      return {slot, FindingKind::data_too_long, "data too long for the symbol: " + found.cause};
    case Rendered::graphic_undecodable:
      return {slot, FindingKind::graphic_undecodable, "the graphic cannot be decoded: " + found.cause};
    case Rendered::missing_glyph:
      return {slot, FindingKind::missing_glyph, found.message};
    case Rendered::face_not_found:
      return {slot, FindingKind::font_not_installed, found.message};
    case Rendered::text_too_large:
      return {slot, FindingKind::text_too_large, found.message};
    // These eight kinds break out of the switch to the generic printer_command warning below,
    // which keeps the renderer's message.
    case Rendered::malformed_tag:
    case Rendered::job_cut_short:
    case Rendered::unframed_symbol:
    case Rendered::graphic_too_large:
    case Rendered::unknown_font:
    case Rendered::value_ignored:
    case Rendered::ticket_overfull:
    case Rendered::unclosed_ticket:
      break;
  }
  // A value outside the listed enumerators also ends up here.
  return {slot, FindingKind::printer_command, found.message};
}

}  // namespace karvel::check
