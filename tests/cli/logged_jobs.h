#pragma once
// The job log as `karvel log --json` lists it, each line read back as a
// record: what the command-line tests check a send's record against.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "joblog/job_record.h"

namespace karvel::test {

inline std::vector<joblog::JobRecord> logged_jobs() {
  CliRun run = run_karvel({"log", "--json"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::vector<joblog::JobRecord> jobs;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::optional<joblog::JobRecord> job = joblog::parse_json_line(line);
    EXPECT_TRUE(job) << line;
    if (job) jobs.push_back(*job);
  }
  return jobs;
}

}  // namespace karvel::test
