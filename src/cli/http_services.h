#pragma once
// What the HTTP interface of `karvel serve` borrows from the commands, so
// that it answers as they do: the findings of `karvel check --json`, the
// form of `--layout` and `--set`, and the job path of `karvel send`.

#include <string>
#include <vector>

#include "cli/log_commands.h"
#include "cli/printer_address.h"
#include "http/http_api.h"

namespace karvel::cli {

// Where POST /print may send, and no other: the printers and the spooler
// queues --allow-print names, and the job path of `karvel send --queue`
// (empty in a tool without the spooler, which allows no queue).
struct PrintTargets {
  std::vector<PrinterAddress> printers;
  std::vector<std::string> queues;
  QueueSender send_to_queue;
};

http::ApiServices http_services(PrintTargets targets, serve::JobServer::JobReport on_job);

}  // namespace karvel::cli
