#include "cli/send_command.h"

#include <chrono>
#include <cstdio>

#include "cli/run_pieces.h"
#include "rawsend/raw_sender.h"

namespace karvel::cli {

namespace {

int send_pieces(const PrinterAddress& printer, std::uint64_t job_size, const rawsend::ChunkSource& source,
                std::optional<double> wait_close_seconds) {
  rawsend::SendOptions options;
  if (wait_close_seconds) {
    options.wait_close = std::chrono::milliseconds(static_cast<std::int64_t>(*wait_close_seconds * 1000.0 + 0.5));
  }
  const rawsend::SendResult result = rawsend::send_job({printer.host, printer.port}, job_size, source, options);
  if (result.ok()) return 0;
  std::fprintf(stderr, "karvel: %s\n", result.message.c_str());
  return 1;
}

}  // namespace

int send_to_printer(std::string_view job, const PrinterAddress& printer, std::optional<double> wait_close_seconds) {
  return send_pieces(printer, job.size(), rawsend::chunks_of(job), wait_close_seconds);
}

int send_to_printer(const PrintRuns& job, const PrinterAddress& printer, std::optional<double> wait_close_seconds) {
  RunPieces pieces(job.runs);
  return send_pieces(printer, job.size(), [&pieces] { return pieces.next(); }, wait_close_seconds);
}

}  // namespace karvel::cli
