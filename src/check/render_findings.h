#pragma once
// The renderer's and the rasteriser's findings as the checks report them:
// each of their kinds maps to one of the checks' kinds (whose code and
// severity ticket_finding.h says), so the renderer may reword a message
// without changing what the checks say about it.

#include "check/ticket_finding.h"
#include "render/page.h"

namespace karvel::check {

// The finding on `slot` that the checks report for the renderer's `found`.
// A finding of print beyond the edge comes back as "beyond_ticket" with the
// renderer's words; the checks measure how far from the page instead.
TicketFinding from_render_finding(const render::Finding& found, int slot);

}  // namespace karvel::check
