#include "cli/send_command.h"

#include <chrono>
#include <cstdio>

#include "rawsend/raw_sender.h"

namespace karvel::cli {

int send_to_printer(std::string_view job, const PrinterAddress& printer, std::optional<double> wait_close_seconds) {
  rawsend::SendOptions options;
  if (wait_close_seconds) {
    options.wait_close = std::chrono::milliseconds(static_cast<std::int64_t>(*wait_close_seconds * 1000.0 + 0.5));
  }
  const rawsend::SendResult result = rawsend::send_job({printer.host, printer.port}, job, options);
  if (result.ok()) return 0;
  std::fprintf(stderr, "karvel: %s\n", result.message.c_str());
  return 1;
}

}  // namespace karvel::cli
