// The one rule by which a job sent to a raw port counts as printed: the
// sender announces the end by shutting its side down, and only the
// printer's close after every byte makes the job printed.

#include "rawsend/delivery_verdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace karvel::rawsend {
namespace {

using std::chrono::milliseconds;

const Delivery half{"127.0.0.1:9100", 1700, 850, {}};
const Delivery whole{"127.0.0.1:9100", 1700, 1700, {}};

TEST(DeliveryVerdict, AnnouncedEndMakesACloseAfterEveryByteTheSuccess) {
  EXPECT_TRUE(connection_ended(whole, PeerEnd::closed, true).ok());
  EXPECT_FALSE(connection_ended(whole, PeerEnd::closed, false).ok());
  EXPECT_FALSE(connection_ended(half, PeerEnd::closed, true).ok());
  EXPECT_EQ(connection_ended(whole, PeerEnd::reset, true).status, SendStatus::reset);
}

TEST(DeliveryVerdict, AStallSaysHowFarThePrinterGot) {
  EXPECT_EQ(stalled(half, milliseconds(30000)).message,
            "the printer at 127.0.0.1:9100 took no data for 30 s after acknowledging 850 of 1700 bytes; it may have "
            "printed part of the job");
}

// Each verdict carries its outcome kind; the words are for people.
TEST(DeliveryVerdict, EachVerdictCarriesItsOutcomeKind) {
  struct Case {
    const char* what;
    SendResult result;
    JobOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"sent", sent(whole), JobOutcome::printed},
      {"closed after every byte, announced", connection_ended(whole, PeerEnd::closed, true), JobOutcome::printed},
      {"closed, not announced", connection_ended(whole, PeerEnd::closed, false), JobOutcome::closed},
      {"closed early", connection_ended(half, PeerEnd::closed, true), JobOutcome::closed},
      {"reset", connection_ended(whole, PeerEnd::reset, true), JobOutcome::reset},
      {"stalled", stalled(half, milliseconds(30000)), JobOutcome::stalled},
      {"dropped here", dropped_here(half), JobOutcome::cut_off},
      {"socket error", socket_failed(half, 5), JobOutcome::send_failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result.outcome(), c.outcome) << c.result.message;
    EXPECT_EQ(c.result.ok(), printed(c.outcome));
  }
  EXPECT_EQ(job_outcome(SendStatus::not_closed), JobOutcome::not_closed);
  EXPECT_EQ(job_outcome(SendStatus::connect_failed), JobOutcome::not_connected);
  EXPECT_EQ(job_outcome(SendStatus::bad_address), JobOutcome::bad_address);
}

}  // namespace
}  // namespace karvel::rawsend
