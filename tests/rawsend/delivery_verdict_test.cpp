// The one rule by which a job sent to a raw port counts as printed, for
// `karvel send` (which announces the end by shutting its side down) and the
// window's connection kept open (which waits a settle time).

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

struct KeptOpenCase {
  const char* name;
  Delivery job;
  PeerEnd end;
  std::optional<milliseconds> since_acknowledged;
  std::optional<SendStatus> verdict;  // nullopt: not yet judged
  std::string message;
};

TEST(DeliveryVerdict, AJobOnAConnectionKeptOpenIsPrintedOnlyOnceItSettled) {
  const std::vector<KeptOpenCase> cases = {
      {"half taken, still open", half, PeerEnd::open, std::nullopt, std::nullopt, ""},
      {"all taken, settling", whole, PeerEnd::open, milliseconds(1999), std::nullopt, ""},
      {"all taken, settled", whole, PeerEnd::open, milliseconds(2000), SendStatus::sent,
       "sent 1700 bytes to 127.0.0.1:9100"},
      {"all taken, then reset", whole, PeerEnd::reset, milliseconds(10), SendStatus::reset,
       "the printer reset the connection after acknowledging 1700 of 1700 bytes; it may have printed part of the job"},
      {"all taken, then closed", whole, PeerEnd::closed, milliseconds(10), SendStatus::closed_early,
       "the printer closed the connection after acknowledging 1700 of 1700 bytes; it may have printed part of the "
       "job"},
      {"half taken, then reset", half, PeerEnd::reset, std::nullopt, SendStatus::reset,
       "the printer reset the connection after acknowledging 850 of 1700 bytes; it may have printed part of the job"},
  };
  for (const KeptOpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SendResult> verdict = judge_kept_open(c.job, c.end, c.since_acknowledged, milliseconds(2000));
    ASSERT_EQ(verdict.has_value(), c.verdict.has_value());
    if (!verdict) continue;
    EXPECT_EQ(verdict->status, *c.verdict);
    EXPECT_EQ(verdict->message, c.message);
    EXPECT_EQ(verdict->acknowledged, c.job.acknowledged);
  }
}

TEST(DeliveryVerdict, AnnouncedEndMakesACloseAfterEveryByteTheSuccess) {
  EXPECT_TRUE(connection_ended(whole, PeerEnd::closed, true).ok());
  EXPECT_FALSE(connection_ended(whole, PeerEnd::closed, false).ok());
  EXPECT_FALSE(connection_ended(half, PeerEnd::closed, true).ok());
  EXPECT_EQ(connection_ended(whole, PeerEnd::reset, true).status, SendStatus::reset);
}

TEST(DeliveryVerdict, SettleTimeGrowsWithTheJob) {
  EXPECT_EQ(default_settle_time(1700), milliseconds(2000));
  EXPECT_EQ(default_settle_time(std::uint64_t{3} << 20), milliseconds(5000));
  EXPECT_EQ(stalled(half, milliseconds(30000)).message,
            "the printer at 127.0.0.1:9100 took no data for 30 s after acknowledging 850 of 1700 bytes; it may have "
            "printed part of the job");
}

}  // namespace
}  // namespace karvel::rawsend
