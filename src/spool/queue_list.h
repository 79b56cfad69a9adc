#pragma once
// The destinations the spooler offers, as `karvel queues` lists them.

#include <string>
#include <vector>

#include "spool/spool_connection.h"

namespace karvel::spool {

struct QueueInfo {
  std::string name;         // "Q", or "Q/instance"
  std::string state;        // "idle", "processing", "stopped"
  bool accepting = true;    // takes new jobs
  bool is_default = false;  // the spooler's or the user's default
  std::string message;      // the spooler's last word on the device, may be empty
};

// In the spooler's order. Throws SpoolError when the spooler does not answer.
std::vector<QueueInfo> list_queues(const SpoolConnection& spooler);

}  // namespace karvel::spool
