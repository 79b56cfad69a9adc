#pragma once
// What the HTTP interface of `karvel serve` borrows from the commands, so
// that it answers as they do: the findings of `karvel check --json`, the
// form of `--layout` and `--set`, and the job path of `karvel send`.

#include <vector>

#include "cli/printer_address.h"
#include "http/http_api.h"

namespace karvel::cli {

// `allowed`: the printers POST /print may reach, and no other.
http::ApiServices http_services(std::vector<PrinterAddress> allowed, serve::JobServer::JobReport on_job);

}  // namespace karvel::cli
