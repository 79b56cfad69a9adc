#pragma once
// The line a finished job leaves on the console, for people; its line in
// `jobs.log`, for tools, is the job folder's (serve/job_files.h).

#include <string>

#include "serve/job_files.h"

namespace karvel::serve {

// "job 3 from 127.0.0.1:5000: 1234 bytes, 2 tickets, 0 findings"
std::string console_line(const JobRecord& job);

}  // namespace karvel::serve
