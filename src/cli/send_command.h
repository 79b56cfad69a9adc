#pragma once
// `karvel send`: the print text to the printer's raw port, a success only
// when the printer took it.

#include <optional>
#include <string_view>

#include "cli/printer_address.h"
#include "pass/paint_pass.h"

namespace karvel::cli {

// Sends the job and returns the exit status: 0 when the printer took every
// byte (and closed the connection, unless `wait_close_seconds` is 0), 1
// otherwise, with what happened and how far it got on standard error.
// Unset `wait_close_seconds`: a wait that grows with the job's size.
int send_to_printer(std::string_view job, const PrinterAddress& printer, std::optional<double> wait_close_seconds);

// The same for a job held as runs of copies, sent as it is read.
int send_to_printer(const PrintRuns& job, const PrinterAddress& printer, std::optional<double> wait_close_seconds);

}  // namespace karvel::cli
