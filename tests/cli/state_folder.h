#pragma once
// Points the tool's state folder (XDG_STATE_HOME) at a scratch directory
// for one test, where its job log lives, and puts the old value back after.

#include <stdlib.h>

#include <optional>
#include <string>

#include "cli_process.h"

namespace karvel::test {

class StateFolder {
 public:
  StateFolder() {
    if (const char* old = ::getenv("XDG_STATE_HOME")) saved_ = old;
    ::setenv("XDG_STATE_HOME", dir_.file("state").c_str(), 1);
  }
  ~StateFolder() {
    if (saved_) {
      ::setenv("XDG_STATE_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  StateFolder(const StateFolder&) = delete;
  StateFolder& operator=(const StateFolder&) = delete;

  std::string folder() const { return dir_.file("state/karvel"); }
  std::string log() const { return dir_.file("state/karvel/jobs.log"); }
  std::string kept(int job) const { return dir_.file("state/karvel/jobs/" + std::to_string(job) + ".job"); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::optional<std::string> saved_;
};

}  // namespace karvel::test
