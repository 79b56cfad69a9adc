#pragma once
// The job log's answers as a test takes them: an append or a read that
// fails fails the test with the log's own message, and the test goes on
// with an empty value.

#include <gtest/gtest.h>

#include <utility>

#include "joblog/job_log.h"

namespace karvel::joblog {

inline JobRecord appended(Result<JobRecord> logged) {
  if (!logged) {
    ADD_FAILURE() << "not logged: " << logged.error().message;
    return {};
  }
  return std::move(logged).value();
}

inline LogReading reading_of(const JobLog& log) {
  Result<LogReading> reading = log.read();
  if (!reading) {
    ADD_FAILURE() << "not read: " << reading.error().message;
    return {};
  }
  return std::move(reading).value();
}

}  // namespace karvel::joblog
