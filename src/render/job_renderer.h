#pragma once
// Renders a print text into tickets: one page per "<p>", each a display
// list in printer dots (render/page.h). The printer's assumptions live in
// render/printer_model.*.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "render/job_splitter.h"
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

// A ticket printer prints no ticket longer or wider than this (the form's
// size fields hold at most 9.999 inches); a page beyond it is refused
// before anything is drawn, so a typo cannot ask for a gigapixel page.
inline constexpr double largest_ticket_inches = 10;
// Says why a ticket of this size cannot be printed, or nothing.
std::optional<std::string> size_beyond_printer(const TicketGeometry& geometry);

// The geometry from the form's resolution and ticket size.
TicketGeometry geometry_of(const Form& form);

RenderResult render_job(std::string_view job, const TicketGeometry& geometry = {});

// Ticket `index` (from 0) alone, as render_job would print it: at most one
// page, none when the job has fewer tickets. Findings are this ticket's.
RenderResult render_ticket(std::string_view job, std::size_t index, const TicketGeometry& geometry = {});

class Renderer;

// Renders a job as its bytes arrive, holding about one ticket at a time:
// each push returns the tickets it completed and the findings so far, the
// same pages and findings render_job gives for the whole job.
class TicketStream {
 public:
  explicit TicketStream(const TicketGeometry& geometry = {});
  ~TicketStream();
  TicketStream(const TicketStream&) = delete;
  TicketStream& operator=(const TicketStream&) = delete;

  RenderResult push(std::string_view bytes);
  // The job has ended: the rest, with a last ticket that no "<p>" closed.
  RenderResult finish();

 private:
  JobSplitter splitter_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace karvel::render
