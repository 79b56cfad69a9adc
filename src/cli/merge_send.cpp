#include "cli/merge_send.h"

#include <cstdio>

#include "rawsend/raw_sender.h"

namespace karvel::cli {

int send_batch_to_printer(const MergedBatch& batch, const PrinterAddress& printer,
                          std::optional<double> wait_close_seconds) {
  rawsend::SendOptions options;
  if (wait_close_seconds) {
    options.wait_close = std::chrono::milliseconds(static_cast<std::int64_t>(*wait_close_seconds * 1000.0 + 0.5));
  }
  const rawsend::SendResult result = rawsend::send_job({printer.host, printer.port}, batch.bytes, options);
  if (result.ok()) return 0;
  // The record is the one the printer's acknowledged bytes stopped in.
  std::fprintf(stderr, "karvel: %s; %s\n", result.message.c_str(),
               describe_stop(batch, static_cast<std::int64_t>(result.acknowledged)).c_str());
  return 1;
}

}  // namespace karvel::cli
