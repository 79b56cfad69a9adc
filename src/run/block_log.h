#pragma once
// Every block of a run a job of the job log, on its way before its first
// byte and ended with its outcome, whoever coordinates the run (the
// command line, the window). Its bytes are not kept, so that a reprint
// from the log can never print its numbers twice.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "error/error.h"
#include "joblog/job_log.h"
#include "run/coordinator.h"

namespace karvel::run {

class BlockLog {
 public:
  // `complain` hears the first failure of the log only: the ledger keeps
  // every block all the same.
  BlockLog(std::string run, std::function<void(const Error&)> complain,
           std::filesystem::path folder = joblog::JobLog::default_folder());

  void starts(const Block& block, const BlockJob& job, std::string_view printer);
  void ended(const Block& block, const BlockJob& job, const DeliveryOutcome& outcome);

  // The coordinator's hooks that log through this.
  CoordinatorHooks hooks(std::function<void(std::string_view)> say);

 private:
  struct Open {
    joblog::OpenJob job;
    std::string printer;
  };
  void complain(const Error& error);

  std::string run_;
  std::function<void(const Error&)> complain_;
  joblog::JobLog log_;
  std::map<std::int64_t, Open> open_;
  bool complained_ = false;
};

}  // namespace karvel::run
