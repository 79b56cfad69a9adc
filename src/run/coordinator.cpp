/*
 * Runs a numbered run over several printers at once. run reads the ledger's printer rows, starts
 * one serve thread for each destination whose row is not dropped, and joins them. Each thread
 * loops: claim a block, build its job, deliver it, then record the outcome together with its
 * printer row. The threads share in_flight_, stopped_ and ledger_failed_ under mutex_ and wake one
 * another through changed_. The ticket source and the hooks have their own mutexes, so each is
 * used by one thread at a time.
 */
#include "run/coordinator.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace karvel::run {

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Takes a quarter of each printer's share, kept within 1 to 25. For example, 1000 tickets on 2
// printers give 1000/8 = 125, cut to 25; 20 tickets on 2 give 2; 3 tickets give 0, raised to 1.
// Zero printers count as one.
std::uint64_t default_block_size(std::uint64_t tickets, std::size_t printers) {
  constexpr std::uint64_t usual_block = 25;
  const std::uint64_t share = tickets / (4 * std::max<std::size_t>(printers, 1));
  return std::clamp<std::uint64_t>(share, 1, usual_block);
}

Deliver raw_port_delivery(const rawsend::Endpoint& printer, const rawsend::SendOptions& options) {
  return [printer, options](const BlockJob& job) {
    const rawsend::SendResult sent = rawsend::send_job(printer, job.bytes, options);
    // On success every byte counts as acknowledged. On failure the sender's count is kept, and the
    // ledger splits the block by it.
    return DeliveryOutcome{sent.ok(), sent.ok() ? job.bytes.size() : sent.acknowledged, sent.message, sent.outcome()};
  };
}

namespace {

class Coordinator {
 public:
  Coordinator(Ledger& ledger, std::string_view name, TicketSource& tickets, const std::vector<Destination>& destinations,
              const CoordinatorOptions& options, const CoordinatorHooks& hooks)
      : ledger_(ledger), name_(name), tickets_(tickets), destinations_(destinations), options_(options), hooks_(hooks) {}

  CoordinatorResult run() {
    const auto began = std::chrono::steady_clock::now();
    Result<RunSummary> summary = ledger_.summary(name_);
    if (!summary) {
      say(summary.error().message);
      return {.ledger_failed = true};
    }
    printers_ = summary->printers;
    std::vector<std::thread> threads;
    // Threads start only where both a destination and a ledger printer exist, and each printer's
    // failure count starts over.
    for (std::size_t i = 0; i < destinations_.size() && i < printers_.size(); ++i) {
      if (printers_[i].dropped) continue;
      printers_[i].failures = 0;
      threads.emplace_back([this, i] { serve(i); });
    }
    for (std::thread& t : threads) t.join();
    CoordinatorResult result;
    result.ledger_time = std::chrono::nanoseconds(ledger_ns_.load());
    result.hook_time = std::chrono::nanoseconds(hook_ns_.load());
    result.wall_time = std::chrono::steady_clock::now() - began;
    result.stopped = stopped_;
    result.ledger_failed = ledger_failed_;
    if (!stopped_ && !ledger_failed_) {
      // If tickets are still not sent after a run that neither stopped nor failed, no serving
      // thread was left to take them.
      Result<RunSummary> end = ledger_.summary(name_);
      result.no_printer_left = end && end->count(TicketState::not_sent) > 0;
    }
    return result;
  }

 private:
  void say(std::string_view line) {
    std::lock_guard lock(say_mutex_);
    if (hooks_.say) hooks_.say(line);
  }

  bool stop_asked() {
    // Either the stop flag or the ledger's stop request counts as a stop, and so does a run the
    // ledger cannot read.
    if (options_.stop && options_.stop->load()) return true;
    Result<RunInfo> info = ledger_.run(name_);
    return !info || info->stop_requested;
  }

  // Sleeps until `until`, waking for a stop; false on a stop.
  bool wait_until(std::chrono::steady_clock::time_point until) {
    // Checks for a stop at least every 100 ms, because neither the flag nor the ledger's stop
    // column notifies changed_.
    while (std::chrono::steady_clock::now() < until) {
      if (stop_asked()) return false;
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(until - std::chrono::steady_clock::now(),
                                                                            std::chrono::milliseconds(100)));
    }
    return true;
  }

  void ledger_fault(const Error& error) {
    say(error.message);
    std::lock_guard lock(mutex_);
    ledger_failed_ = true;
    changed_.notify_all();
  }

  void serve(std::size_t i) {
    PrinterRow& printer = printers_[i];
    const Destination& destination = destinations_[i];
    auto next_try = std::chrono::steady_clock::now();
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        // A stop or ledger fault seen by another thread ends this one before it claims more.
        if (ledger_failed_ || stopped_) return;
      }
      if (stop_asked()) {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
        return;
      }
      // A stop found while waiting loops back to the stop check, which sets stopped_ and wakes the
      // others.
      if (!wait_until(next_try)) continue;
      auto timed = std::chrono::steady_clock::now();
      Result<std::optional<Block>> claimed = ledger_.claim(name_, printer.index, options_.block_size, now_ms());
      // Ledger time is summed across threads, so it can exceed the wall time.
      ledger_ns_ += (std::chrono::steady_clock::now() - timed).count();
      if (!claimed) return ledger_fault(claimed.error());
      if (!*claimed) {
        // Nothing free now; a block on its way elsewhere may fail and free
        // tickets again, so wait for the others before ending.
        std::unique_lock lock(mutex_);
        if (in_flight_ == 0) {
          changed_.notify_all();
          return;
        }
        changed_.wait_for(lock, std::chrono::milliseconds(200));
        continue;
      }
      const Block block = **claimed;
      {
        std::lock_guard lock(mutex_);
        // The block is counted in flight before delivery, so threads that find nothing free wait
        // for its outcome.
        ++in_flight_;
      }
      BlockJob job;
      {
        std::lock_guard lock(tickets_mutex_);
        job = block_job(tickets_, block.range.first, block.range.last);
      }
      if (hooks_.block_starts) {
        timed = std::chrono::steady_clock::now();
        // Hooks run under say_mutex_, so a hook never runs beside another hook or a say line.
        std::lock_guard lock(say_mutex_);
        hooks_.block_starts(block, job, destination.address);
        hook_ns_ += (std::chrono::steady_clock::now() - timed).count();
      }
      const DeliveryOutcome outcome = destination.deliver(job);
      const std::int64_t ended = now_ms();
      printer.last_ms = ended;
      const std::string tickets = ranges_text({block.range});
      if (outcome.printed) {
        printer.failures = 0;
        printer.last_outcome = "block " + std::to_string(block.id) + " (tickets " + tickets + ") printed";
      } else {
        ++printer.failures;
        printer.last_outcome = "block " + std::to_string(block.id) + " (tickets " + tickets + ") failed: " + outcome.message;
        if (printer.failures >= options_.max_failures) {
          printer.dropped = true;
          printer.reason = std::to_string(printer.failures) + " failures in a row, the last: " + outcome.message;
        } else {
          // The back-off doubles with each failure in a row. With 500 ms, failures 1 and 2 wait
          // 500 and 1000 ms, never more than longest_backoff. The shift is held at 16.
          auto wait = options_.backoff * (1 << std::min(printer.failures - 1, 16));
          next_try = std::chrono::steady_clock::now() + std::min<std::chrono::milliseconds>(wait, options_.longest_backoff);
        }
      }
      // The outcome and the printer's line in one commit, as soon as the
      // outcome is known.
      timed = std::chrono::steady_clock::now();
      Result<void> recorded =
          outcome.printed ? ledger_.printed(block.id, ended, &printer)
                          : ledger_.failed(block.id, first_untouched(job, block.range.first, outcome.acknowledged), ended,
                                           outcome.message, &printer);
      ledger_ns_ += (std::chrono::steady_clock::now() - timed).count();
      if (hooks_.block_ended) {
        timed = std::chrono::steady_clock::now();
        std::lock_guard lock(say_mutex_);
        hooks_.block_ended(block, job, outcome);
        hook_ns_ += (std::chrono::steady_clock::now() - timed).count();
      }
      if (printer.dropped) say("printer " + destination.address + " dropped from run " + name_ + " after " + printer.reason);
      {
        // in_flight_ drops only after the outcome is recorded, so a waiting thread claims again
        // only once freed tickets are in the ledger.
        std::lock_guard lock(mutex_);
        --in_flight_;
        changed_.notify_all();
      }
      // A record failure is reported only after in_flight_ is released, so waiting threads do not
      // keep counting this block.
      if (!recorded) return ledger_fault(recorded.error());
      if (printer.dropped) return;
    }
  }

  Ledger& ledger_;
  std::string name_;
  TicketSource& tickets_;
  const std::vector<Destination>& destinations_;
  const CoordinatorOptions& options_;
  const CoordinatorHooks& hooks_;
  std::vector<PrinterRow> printers_;

  std::mutex mutex_;  // in_flight_, stopped_, ledger_failed_
  std::condition_variable changed_;
  int in_flight_ = 0;
  bool stopped_ = false;
  bool ledger_failed_ = false;
  std::mutex tickets_mutex_;
  std::mutex say_mutex_;
  std::atomic<std::int64_t> ledger_ns_{0};
  std::atomic<std::int64_t> hook_ns_{0};
};

}  // namespace

CoordinatorResult coordinate(Ledger& ledger, std::string_view name, TicketSource& tickets,
                             const std::vector<Destination>& destinations, const CoordinatorOptions& options,
                             const CoordinatorHooks& hooks) {
  Coordinator coordinator(ledger, name, tickets, destinations, options, hooks);
  return coordinator.run();
}

}  // namespace karvel::run
