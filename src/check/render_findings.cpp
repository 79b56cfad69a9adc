#include "check/render_findings.h"

#include <string>

namespace karvel::check {

TicketFinding from_render_finding(const render::Finding& found, int slot) {
  using render::FindingKind;
  switch (found.kind) {
    case FindingKind::beyond_edge:
      return {slot, Severity::warning, "beyond_ticket", found.message};
    case FindingKind::symbol_refused:
      return {slot, Severity::error, "symbol_refused", "the symbol cannot be made: " + found.cause};
    case FindingKind::symbol_data_too_long:
      return {slot, Severity::error, "data_too_long", "data too long for the symbol: " + found.cause};
    case FindingKind::graphic_undecodable:
      return {slot, Severity::error, "graphic_undecodable", "the graphic cannot be decoded: " + found.cause};
    case FindingKind::malformed_tag:
    case FindingKind::job_cut_short:
    case FindingKind::unframed_symbol:
    case FindingKind::graphic_too_large:
    case FindingKind::unknown_font:
    case FindingKind::value_ignored:
    case FindingKind::ticket_overfull:
    case FindingKind::unclosed_ticket:
      break;
  }
  return {slot, Severity::warning, "printer_command", found.message};
}

}  // namespace karvel::check
