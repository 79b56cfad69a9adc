#pragma once
// `karvel run`: a numbered run shared by many printers, on a ledger that
// survives any crash (src/run). start, resume, status, list, report, stop,
// resolve. It runs in karvel-run, installed beside karvel, which alone
// links SQLite (and, where the tool has it, the spooler for --queue):
// karvel hands it the command line unchanged.

#include <functional>
#include <string>
#include <string_view>

#include "cli/run_command_name.h"
#include "error/result.h"
#include "run/coordinator.h"

namespace karvel::cli {

// The delivery to a spooler queue, where the tool has a spooler: a block
// the spooler completed is printed; one it took but did not complete is
// in doubt as a whole; one it refused never went.
using QueueDelivery = std::function<run::Deliver(const std::string& queue, double wait_seconds)>;

// `karvel run …` with argv[0] the command's own name ("run").
Result<int> run_command(int argc, char** argv, const QueueDelivery& queues);

}  // namespace karvel::cli
