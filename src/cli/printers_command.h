#pragma once
// Printer calibration on the command line: `karvel printers` lists each
// printer's offset, `karvel printers set ADDRESS --offset ACROSS,DOWN` (or
// `--queue NAME`) keeps one in the user's configuration folder, and `send`
// moves a job's positions by its printer's offset.

#include <optional>
#include <string>

#include "calibration/printer_offset.h"
#include "cli/printer_address.h"
#include "joblog/job_facts.h"

namespace karvel {
class Form;
}

namespace karvel::cli {

// The offsets file's name for a raw port's printer or a queue.
std::string printer_key(const PrinterAddress& address);

// Moves the form by the offset kept for `key`, before the job is made, and
// notes it in `facts`; a position it would push off the ticket is an
// Error naming the slot ("...: nothing sent"), before anything is sent.
Result<void> move_for_printer(Form& form, const std::string& key, joblog::JobFacts& facts);

}  // namespace karvel::cli
