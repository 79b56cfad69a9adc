#pragma once
// The lines a finished job leaves: one in `jobs.log`, tab-separated for
// tools, and one on the console for people.

#include <string>

#include "serve/job_server.h"

namespace karvel::serve {

// time, job file, peer, bytes, tickets, findings, "complete" or "cut off", error
std::string log_line(const JobRecord& job);

// "job 3 from 127.0.0.1:5000: 1234 bytes, 2 tickets, 0 findings"
std::string console_line(const JobRecord& job);

}  // namespace karvel::serve
