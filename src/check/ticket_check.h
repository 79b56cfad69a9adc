#pragma once
// The checks of a whole ticket: each slot's own values (check/slot_checks.h),
// then the first copy's print text rendered as the printer would print it,
// for what the renderer reports, elements beyond the ticket's edge and
// elements of two slots that overlap. Fast enough to run on every repaint.
//
// Which slot made what: the first copy is encoded slot by slot
// (encoders/copy_encoder.h), keeping the byte range each slot's code takes
// in the print text. The renderer tags every page item and finding with the
// offset of the command that made it, and the range it falls in names the
// slot.

#include <string_view>
#include <vector>

#include "check/ticket_finding.h"
#include "encoders/copy_encoder.h"
#include "render/job_renderer.h"
#include "stock/stock.h"

namespace karvel::check {

// Findings ordered by slot, errors before warnings within a slot. The first
// copy is encoded here. A ticket larger than a printer prints is not drawn:
// its slots' own checks and one error for the ticket, "ticket_too_large".
std::vector<TicketFinding> check_ticket(const Form& form);

// The same with the first copy a paint pass of `form` already made: its
// print text closed by <p>, and each slot's bytes in it.
std::vector<TicketFinding> check_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges);

// Either of the above, and a warning for each slot's print inside one of the
// stock's keep-clear areas (check/keep_clear.h).
std::vector<TicketFinding> check_ticket(const Form& form, const std::vector<stock::KeepClearArea>& keep_clear);
std::vector<TicketFinding> check_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges,
                                        const std::vector<stock::KeepClearArea>& keep_clear);

// The findings of bare job bytes, where no form says which slot made what:
// the renderer's words about the whole job sorted into the same kinds, an
// element beyond the ticket's edge, and what the first ticket's picture
// cannot draw, each about the ticket as a whole. The job is read piece by
// piece, so only its first ticket is held. A ticket larger than a printer
// prints gives that one error, nothing drawn.
std::vector<TicketFinding> check_job(std::string_view job, const render::TicketGeometry& geometry);

bool has_errors(const std::vector<TicketFinding>& findings);

}  // namespace karvel::check
