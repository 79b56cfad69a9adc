// `karvel send --queue` and `karvel queues` against a real cupsd of the
// test's own, whose raw queue delivers to a reader on 127.0.0.1.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "scratch_spooler.h"
#include "spooler_fixture.h"

namespace karvel::test {
namespace {

using Args = std::vector<std::string>;
using std::chrono::seconds;

const Args ticket = {"--blank", "--set", "row[0]=10", "--set", "column[0]=20", "--set", "msg[0]=HELLO ~0001",
                     "--set",   "inc[0]=1", "--set", "copies=3"};

Args karvel(std::string command, const Args& more = {}) {
  Args args = {KARVEL_CLI_PATH, std::move(command)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

Args plus(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

class SpoolerQueues : public SpoolerTest<SpoolerQueues> {
 protected:

  // Through the spooler's local socket unless told otherwise.
  CommandRun run(const Args& args, const std::string& server = "") const {
    return run_command(args, {{"CUPS_SERVER", server.empty() ? spooler_->socket_path() : server}}, seconds(90));
  }

};

TEST_F(SpoolerQueues, RawQueueDeliversExactlyTheJobBytes) {
  LoopbackServer reader;
  spooler_->add_raw_queue("tickets", "socket://127.0.0.1:" + std::to_string(reader.port()));

  CommandRun job = run(karvel("job", ticket));
  ASSERT_EQ(job.exit_status, 0) << job.err;
  CommandRun sent = run(karvel("send", plus(ticket, {"--queue", "tickets"})));

  EXPECT_EQ(sent.exit_status, 0) << sent.err << spooler_->log();
  EXPECT_TRUE(std::regex_match(sent.out, std::regex("tickets-([0-9]+) submitted\n(tickets-\\1: .*\n)*tickets-\\1 completed\n")))
      << sent.out;
  EXPECT_EQ(sent.err, "");
  EXPECT_EQ(reader.received(), job.out);
}

TEST_F(SpoolerQueues, SpoolerFoundThroughItsLoopbackPort) {
  LoopbackServer reader;
  spooler_->add_raw_queue("by-port", "socket://127.0.0.1:" + std::to_string(reader.port()));

  CommandRun sent =
      run(karvel("send", plus(ticket, {"--queue", "by-port"})), "127.0.0.1:" + std::to_string(spooler_->port()));

  EXPECT_EQ(sent.exit_status, 0) << sent.err << spooler_->log();
  EXPECT_EQ(reader.received(), run(karvel("job", ticket)).out);
}

// The socket backend retries a refused connection until its connection
// timeout; the queue then aborts the job rather than stopping.
TEST_F(SpoolerQueues, RefusedDeviceEndsTheJobAbortedWithTheSpoolersReason) {
  ClosedPort refusing;
  spooler_->add_raw_queue("refusing", "socket://127.0.0.1:" + std::to_string(refusing.port()) + "/?contimeout=1");

  CommandRun sent = run(karvel("send", plus(ticket, {"--queue", "refusing"})));

  EXPECT_EQ(sent.exit_status, 1);
  EXPECT_TRUE(std::regex_match(sent.out, std::regex("refusing-([0-9]+) submitted\n(refusing-\\1: .*\n)*refusing-\\1 aborted\n")))
      << sent.out;
  EXPECT_TRUE(std::regex_match(sent.err, std::regex("karvel: job refusing-[0-9]+ aborted: .*not responding.*\n")))
      << sent.err;
}

// A queue that stops on a device error would keep the job pending until an
// operator starts it again; the tool says so instead of waiting for ever.
TEST_F(SpoolerQueues, QueueStoppedByTheDeviceEndsTheWaitNotCompleted) {
  ClosedPort refusing;
  spooler_->add_raw_queue("stopping", "socket://127.0.0.1:" + std::to_string(refusing.port()) + "/?contimeout=1",
                          "stop-printer");

  CommandRun sent = run(karvel("send", plus(ticket, {"--queue", "stopping"})));

  EXPECT_EQ(sent.exit_status, 1) << spooler_->log();
  EXPECT_TRUE(std::regex_match(sent.out, std::regex("stopping-([0-9]+) submitted\n(stopping-\\1: .*\n)*stopping-\\1 stopped\n")))
      << sent.out;
  EXPECT_TRUE(std::regex_match(sent.err,
                               std::regex("karvel: job stopping-[0-9]+ stopped: .*; the job stays in the queue\n")))
      << sent.err;
}

// Behind the queue's default policy the backend retries a printer that
// refuses connections for days: the wait is bounded, the spooler's message
// shown meanwhile, and the job named as still queued.
TEST_F(SpoolerQueues, ADeadPrinterBehindAQueueGetsAnAnswer) {
  ClosedPort refusing;
  spooler_->add_raw_queue("retrying", "socket://127.0.0.1:" + std::to_string(refusing.port()));

  CommandRun sent = run(karvel("send", plus(ticket, {"--queue", "retrying", "--wait", "3"})));

  EXPECT_EQ(sent.exit_status, 1) << sent.err << spooler_->log();
  std::smatch job;
  ASSERT_TRUE(std::regex_match(sent.out, job, std::regex("retrying-([0-9]+) submitted\n(retrying-\\1: .*\n)+retrying-\\1 still queued\n")))
      << sent.out;
  EXPECT_TRUE(std::regex_match(sent.err, std::regex("karvel: job retrying-" + job[1].str() +
                                                    " still queued after 3 s: .*; the job stays in the queue\n")))
      << sent.err;
}

// `--wait 0` hands the job over and returns; the log says it was not followed.
TEST_F(SpoolerQueues, WaitZeroHandsTheJobOverAndReturns) {
  ClosedPort refusing;
  spooler_->add_raw_queue("handed", "socket://127.0.0.1:" + std::to_string(refusing.port()));

  CommandRun sent = run(karvel("send", plus(ticket, {"--queue", "handed", "--wait", "0"})));

  EXPECT_EQ(sent.exit_status, 0) << sent.err;
  EXPECT_TRUE(std::regex_match(sent.out, std::regex("handed-[0-9]+ submitted\n"))) << sent.out;
  EXPECT_EQ(sent.err, "");
  CommandRun log = run(karvel("log"));
  EXPECT_TRUE(std::regex_search(log.out, std::regex("queue handed\t.*failed: handed to the spooler as job handed-[0-9]+ "
                                                    "and not followed \\(--wait 0\\)")))
      << log.out;
}

TEST_F(SpoolerQueues, UnknownQueueIsReportedAndNothingSubmitted) {
  CommandRun sent = run(karvel("send", plus(ticket, {"--queue", "no-such-queue"})));

  EXPECT_EQ(sent.exit_status, 1);
  EXPECT_EQ(sent.out, "");
  EXPECT_EQ(sent.err, "karvel: no queue 'no-such-queue' on the print spooler at " + spooler_->socket_path() + "\n");
}

TEST_F(SpoolerQueues, QueuesListsEveryDestinationWithItsState) {
  ClosedPort device;  // never used: nothing is printed
  spooler_->add_raw_queue("listed", "socket://127.0.0.1:" + std::to_string(device.port()));

  CommandRun listed = run(karvel("queues"));

  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_NE(listed.out.find("listed\tidle\taccepting\t-\t"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.err, "");
}

// Needs no spooler: nothing listens on the socket named.
TEST(SpoolerAbsent, SendAndQueuesFailWithTheAddressTried) {
  const std::string nowhere = "/tmp/karvel-no-spooler-here.sock";
  CommandRun sent = run_command(karvel("send", plus(ticket, {"--queue", "tickets"})), {{"CUPS_SERVER", nowhere}},
                                seconds(90));
  CommandRun listed = run_command(karvel("queues"), {{"CUPS_SERVER", nowhere}}, seconds(90));

  EXPECT_EQ(sent.exit_status, 1);
  EXPECT_EQ(sent.out, "");
  EXPECT_EQ(sent.err, "karvel: cannot reach the print spooler at " + nowhere + ": no answer\n");
  EXPECT_EQ(listed.exit_status, 1);
  EXPECT_EQ(listed.err, sent.err);
}

TEST(SendOptions, QueueAndPrinterExcludeEachOther) {
  CommandRun sent = run_command(karvel("send", {"--queue", "q", "--printer", "127.0.0.1"}), {}, seconds(30));
  EXPECT_EQ(sent.exit_status, 2);
  EXPECT_EQ(sent.out, "");
}

}  // namespace
}  // namespace karvel::test
