/*
 * Turns a merged batch into the facts the job log keeps, and sends it through send_logged. On a
 * failed send, send_logged is given a line naming the record in which the printer's acknowledged
 * bytes stopped.
 */
#include "cli/merge_send.h"

namespace karvel::cli {

JobFacts facts_of(const MergedBatch& batch) {
  JobFacts facts;
  facts.tickets = batch.tickets;
  facts.serials = batch.serials;
  if (!batch.records.empty()) facts.records = joblog::RecordRange{batch.records.front().number, batch.records.back().number};
  return facts;
}

int send_batch_to_printer(const MergedBatch& batch, const PrinterAddress& printer, const SendTimeouts& timeouts,
                          const JobFacts& facts) {
  // The record is the one the printer's acknowledged bytes stopped in.
  return send_logged(batch.bytes, printer, timeouts, facts, [&batch](const rawsend::SendResult& result) {
    return describe_stop(batch, static_cast<std::int64_t>(result.acknowledged));
  });
}

}  // namespace karvel::cli
