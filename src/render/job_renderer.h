#pragma once
// Renders a print text into tickets: one page per "<p>", each a display
// list in printer dots (render/page.h). The printer's assumptions live in
// render/printer_model.*.

#include <string_view>

#include "render/page.h"

namespace karvel {
class Form;
}

namespace karvel::render {

// The ticket as the slot limits lay it out: its length across the page
// (columns), its width down the page (rows).
struct TicketGeometry {
  int dots_per_inch = 203;
  double length_inches = 6.0;  // `tlength`
  double width_inches = 3.25;  // `twidth`
  int page_width() const;      // dots
  int page_height() const;     // dots
};

// The geometry from the form's resolution and ticket size.
TicketGeometry geometry_of(const Form& form);

RenderResult render_job(std::string_view job, const TicketGeometry& geometry = {});

// Ticket `index` (from 0) alone, as render_job would print it: at most one
// page, none when the job has fewer tickets. Findings are this ticket's.
RenderResult render_ticket(std::string_view job, std::size_t index, const TicketGeometry& geometry = {});

}  // namespace karvel::render
