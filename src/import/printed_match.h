#pragma once
// Whether the imported form prints the ticket it came from: both drawn by
// the one rasteriser and compared dot by dot.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "import/import_result.h"
#include "render/job_renderer.h"

namespace karvel {
class Form;
}

namespace karvel::import {

struct PrintedDifference {
  std::size_t dots = 0;  // dots printed black in one ticket and white in the other
  std::string message;
};

// Nothing when the form's first copy prints ticket `ticket` (from 0) of
// `job` dot for dot on a ticket of `geometry`.
std::optional<PrintedDifference> printed_difference(std::string_view job, std::size_t ticket, const Form& form,
                                                    const render::TicketGeometry& geometry);

// The same for the ticket `result` imported; a ticket longer than the
// import reads is not drawn (it could be a gigabyte of text): it differs.
std::optional<PrintedDifference> printed_difference(std::string_view job, const ImportResult& result, const Form& form,
                                                    const render::TicketGeometry& geometry);

}  // namespace karvel::import
