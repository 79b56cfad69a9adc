#pragma once
// `send --data`: the merged batch over one connection, sent and logged as
// plain `send` sends and logs a job; a failure says in which record the
// job stopped.

#include "cli/log_commands.h"
#include "cli/merge_commands.h"
#include "cli/printer_address.h"

namespace karvel::cli {

// What the log says of the batch: its tickets, the serial ranges from the
// first record's first number to the last record's last, and its records.
JobFacts facts_of(const MergedBatch& batch);

// Returns the exit status: 0 when the printer took every byte, 1 otherwise
// (with the reason and the record on standard error).
int send_batch_to_printer(const MergedBatch& batch, const PrinterAddress& printer, const SendTimeouts& timeouts,
                          const JobFacts& facts);

}  // namespace karvel::cli
