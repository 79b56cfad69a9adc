/*
 * Draws a job's ticket and the form's first copy through the same renderer and rasteriser, first
 * page only, and counts the dots that are zero in one and not the other. The overload taking an
 * ImportResult refuses, before drawing, a ticket the import read only in part.
 */
#include "import/printed_match.h"

#include <string>

#include "encoders/copy_encoder.h"
#include "form/form.h"
#include "raster/page_raster.h"

namespace karvel::import {
namespace {

std::optional<raster::PageRaster> printed(std::string_view job, std::size_t ticket,
                                          const render::TicketGeometry& geometry) {
  render::RenderResult result = render::render_ticket(job, ticket, geometry);
  if (result.pages.empty()) return std::nullopt;
  return raster::rasterise(result.pages.front());
}

}  // namespace

std::optional<PrintedDifference> printed_difference(std::string_view job, std::size_t ticket, const Form& form,
                                                    const render::TicketGeometry& geometry) {
  const FirstCopy copy = encode_first_copy(form);
  const auto original = printed(job, ticket, geometry);
  const auto imported = printed(copy.job, 0, geometry);
  if (!original || !imported) {
    // When both render nothing, the missing original is the one named.
    return PrintedDifference{0, original ? "the imported form prints no ticket" : "the job has no such ticket"};
  }
  std::size_t dots = 0;
  // Only the pixels both rasters hold are compared; zero counts as one colour, any other value as
  // the other.
  for (std::size_t i = 0; i < original->pixels.size() && i < imported->pixels.size(); ++i) {
    dots += (original->pixels[i] == 0) != (imported->pixels[i] == 0) ? 1 : 0;
  }
  // Rasters of different sizes differ even when no compared dot does, and are reported as 0 dots.
  if (dots == 0 && original->pixels.size() == imported->pixels.size()) return std::nullopt;
  return PrintedDifference{dots, "the imported form prints this ticket differently: " + std::to_string(dots) +
                                     " dots differ"};
}

std::optional<PrintedDifference> printed_difference(std::string_view job, const ImportResult& result, const Form& form,
                                                    const render::TicketGeometry& geometry) {
  // dots stays 0 here: nothing was drawn.
  if (!result.ticket_whole) {
    return PrintedDifference{0, "ticket " + std::to_string(result.ticket + 1) +
                                    " is longer than the import reads: the imported form prints only its start, "
                                    "not compared dot for dot"};
  }
  return printed_difference(job, result.ticket, form, geometry);
}

}  // namespace karvel::import
