// The spooler's failures as the spool library answers them, in process: a
// spooler that is not there is told apart from one that says no, and from
// a name it does not know, whatever the words.

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "scratch_spooler.h"
#include "spooler_fixture.h"
#include "spool/queue_list.h"
#include "spool/raw_job.h"
#include "spool/spool_connection.h"

namespace karvel::test {
namespace {

// Points libcups at `server` while it lives, and back where it pointed
// after. libcups reads CUPS_SERVER once and keeps it: it is told to read it
// again each time.
class SpoolerAt {
 public:
  explicit SpoolerAt(const std::string& server) {
    if (const char* was = std::getenv("CUPS_SERVER")) was_ = was;
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    cupsSetServer(nullptr);
  }
  ~SpoolerAt() {
    if (was_) {
      ::setenv("CUPS_SERVER", was_->c_str(), 1);
    } else {
      ::unsetenv("CUPS_SERVER");
    }
    cupsSetServer(nullptr);
  }
  SpoolerAt(const SpoolerAt&) = delete;
  SpoolerAt& operator=(const SpoolerAt&) = delete;

 private:
  std::optional<std::string> was_;
};

class SpoolLibrary : public SpoolerTest<SpoolLibrary> {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    if (!ready()) return;
    at_ = std::make_unique<SpoolerAt>(spooler_->socket_path());
  }
  void TearDown() override { at_.reset(); }

  std::unique_ptr<SpoolerAt> at_;
};

TEST_F(SpoolLibrary, WhatTheSpoolerDoesNotDoCarriesItsKind) {
  const Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
  ASSERT_TRUE(spooler.ok()) << spooler.error().message;

  const Result<int> unknown = spool::submit_raw_job(*spooler, "no-such-queue", "<p>", "karvel ticket");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().kind, ErrorKind::bad_value);
  EXPECT_EQ(unknown.error().message, "no queue 'no-such-queue' on the print spooler at " + spooler_->socket_path());

  // A job the spooler never gave: it answers, and the answer is no.
  const Result<spool::JobOutcome> never = spool::follow_job(*spooler, 999999);
  ASSERT_FALSE(never.ok());
  EXPECT_EQ(never.error().kind, ErrorKind::refused);
  EXPECT_EQ(never.error().message.rfind("lost track of job 999999: ", 0), 0u) << never.error().message;

  ClosedPort device;  // never used: nothing is printed
  spooler_->add_raw_queue("errors-listed", "socket://127.0.0.1:" + std::to_string(device.port()));
  const Result<std::vector<spool::QueueInfo>> queues = spool::list_queues(*spooler);
  ASSERT_TRUE(queues.ok()) << queues.error().message;
  bool listed = false;
  for (const spool::QueueInfo& queue : *queues) listed = listed || queue.name == "errors-listed";
  EXPECT_TRUE(listed);
}

// Needs no spooler: nothing listens on the socket named.
TEST(SpoolLibraryAbsent, ASpoolerThatIsNotThereIsUnreachable) {
  std::string pattern = (std::filesystem::temp_directory_path() / "karvel-no-spooler-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  const std::string nowhere = (folder / "cups.sock").string();
  const SpoolerAt at(nowhere);

  const Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
  ASSERT_FALSE(spooler.ok());
  EXPECT_EQ(spooler.error().kind, ErrorKind::unreachable);
  EXPECT_EQ(spooler.error().message, "cannot reach the print spooler at " + nowhere + ": no answer");
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

}  // namespace
}  // namespace karvel::test
