#pragma once
// The destinations the spooler offers, as `karvel queues` lists them.

#include <string>
#include <vector>

#include "error/result.h"
#include "spool/spool_connection.h"

namespace karvel::spool {

struct QueueInfo {
  std::string name;         // "Q", or "Q/instance"
  std::string state;        // "idle", "processing", "stopped"
  bool accepting = true;    // takes new jobs
  bool is_default = false;  // the spooler's or the user's default
  std::string message;      // the spooler's last word on the device, may be empty
};

// In the spooler's order; fails (refused) when the spooler does not give
// the list.
Result<std::vector<QueueInfo>> list_queues(const SpoolConnection& spooler);

}  // namespace karvel::spool
