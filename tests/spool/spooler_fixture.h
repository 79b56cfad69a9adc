#pragma once
// The one set-up of the tests that print through a real spooler: a scratch
// cupsd for the whole suite (scratch_spooler.h). Where none can start, a
// test fails with the reason: a skip would read as a pass, and `make test`
// installs cupsd.

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>

#include "scratch_spooler.h"

namespace karvel::test {

// What a test does when no spooler could start: fail, with why.
inline void spooler_missing(const std::string& reason) {
  ADD_FAILURE() << "no print spooler could start, and this run needs one: " << reason;
}

// A fixture whose suite shares one spooler; `Suite` is the fixture itself,
// so each suite has a spooler of its own. A fixture's own SetUp calls this
// one first and returns when it did not go on (HasFailure).
template <typename Suite>
class SpoolerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    reason_ = ScratchSpooler::unavailable_reason();
    if (!reason_.empty()) return;
    try {
      spooler_ = std::make_unique<ScratchSpooler>();
    } catch (const std::exception& e) {
      reason_ = e.what();
    }
  }
  static void TearDownTestSuite() { spooler_.reset(); }

  void SetUp() override {
    if (!spooler_) spooler_missing(reason_.empty() ? "the spooler did not start" : reason_);
  }

  // Whether SetUp went on with a spooler.
  bool ready() const { return spooler_ && !HasFailure(); }

  static inline std::unique_ptr<ScratchSpooler> spooler_;
  static inline std::string reason_;
};

}  // namespace karvel::test
