#pragma once
// `send --data`: the merged batch over one connection with the printer
// sender `send` uses; a failure says in which record the job stopped.

#include <optional>

#include "cli/merge_commands.h"
#include "cli/printer_address.h"

namespace karvel::cli {

// Returns the exit status: 0 when the printer took every byte, 1 otherwise
// (with the reason and the record on standard error).
int send_batch_to_printer(const MergedBatch& batch, const PrinterAddress& printer,
                          std::optional<double> wait_close_seconds);

}  // namespace karvel::cli
