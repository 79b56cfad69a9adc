#pragma once
// The checks of a whole ticket: each slot's own values (check/slot_checks.h),
// then the first copy's print text rendered as the printer would print it,
// for what the renderer reports, elements beyond the ticket's edge and
// elements of two slots that overlap. Fast enough to run on every repaint.
//
// Which slot made what: the check encodes the first copy slot by slot, as
// the paint pass does, and keeps the byte range each slot's code takes in
// the print text. The renderer tags every page item and finding with the
// offset of the command that made it, and the range it falls in names the
// slot.

#include <vector>

#include "check/ticket_finding.h"

namespace karvel {
class Form;
}

namespace karvel::check {

// Findings ordered by slot, errors before warnings within a slot.
std::vector<TicketFinding> check_ticket(const Form& form);

bool has_errors(const std::vector<TicketFinding>& findings);

}  // namespace karvel::check
