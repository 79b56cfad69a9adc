/*
 * Turns typed printer names into ledger names, prepares a run in the ledger and runs the core
 * coordinator on a worker thread. start checks its inputs and takes the coordinator lock. It then
 * creates or resumes the run, builds one delivery per ledger printer through deliveryFor, and
 * moves the tickets and the lock into members before the thread starts. The thread reports through
 * said and ends with finished, whose connection joins the thread in the window's thread and
 * releases the lock. One lazily opened ledger object is shared by the thread and by summary and
 * resolve.
 */
#include "window/run_worker.h"

#include <QHostAddress>
#include <algorithm>
#include <chrono>

#include "rawsend/raw_sender.h"
#include "run/block_log.h"
#include "run/coordinator.h"

#ifdef KARVEL_WINDOW_WITH_CUPS
#include "spool/raw_job.h"
#include "spool/spool_connection.h"
#endif

namespace karvel {
namespace {

// Every refusal of the window's is a bad_value error carrying its message.
Error runRefusal(std::string message) { return Error{ErrorKind::bad_value, std::move(message)}; }

// How long a spooler queue's job is followed, as `karvel run --wait` by default.
constexpr std::chrono::seconds queue_wait{60};

run::Deliver queueDelivery(const std::string& queue) {
#ifdef KARVEL_WINDOW_WITH_CUPS
  // The block handed to the spooler and followed, as `karvel run --queue` does.
  return [queue](const run::BlockJob& job) {
    // Starts out as nothing printed and nothing acknowledged; each early return only adds the
    // message.
    run::DeliveryOutcome outcome;
    Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
    if (!spooler) {
      outcome.message = spooler.error().message;
      return outcome;  // nothing went
    }
    // The spooler's job id, used below to follow the job and to name it in the outcome text.
    Result<int> id = spool::submit_raw_job(*spooler, queue, job.bytes, "karvel run");
    if (!id) {
      outcome.message = id.error().message;
      return outcome;
    }
    // The spooler holds every byte now: whatever comes of it, it may print.
    outcome.acknowledged = job.bytes.size();
    spool::FollowLimits limits;
    limits.wait = queue_wait;
    Result<spool::JobOutcome> followed = spool::follow_job(*spooler, *id, limits);
    if (!followed) {
      outcome.message = followed.error().message;
      // A failure to follow is still turned into a job outcome, not only a message.
      outcome.outcome = spool::job_outcome(followed.error());
      return outcome;
    }
    outcome.printed = followed->end == spool::JobEnd::completed;
    outcome.outcome = spool::job_outcome(followed->end);
    // Only a completed job counts as printed; any other end is described with the job's name, as
    // QUEUE-ID, and the wait limit.
    outcome.message = outcome.printed ? "completed by queue " + queue
                                      : spool::outcome_text(queue + "-" + std::to_string(*id), *followed, queue_wait);
    return outcome;
  };
#else
  // Silences the unused parameter in builds without a spooler.
  static_cast<void>(queue);
  return [](const run::BlockJob&) {
    // Without a spooler, every block to a queue is reported as not sent, with nothing
    // acknowledged.
    return run::DeliveryOutcome{false, 0, "this viewer prints through no spooler", JobOutcome::not_sent};
  };
#endif
}

run::Deliver deliveryFor(const std::string& name) {
  // The six characters of "queue:" are stripped: "queue:lab" delivers to queue "lab".
  if (name.rfind("queue:", 0) == 0) return queueDelivery(name.substr(6));
  // Named by the ledger as rawsend::endpoint_text wrote it.
  const std::size_t colon = name.rfind(':');
  std::string host = name.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  const auto port = static_cast<std::uint16_t>(std::stoul(name.substr(colon + 1)));
  return run::raw_port_delivery({host, port});
}

}  // namespace

RunWorker::RunWorker(std::filesystem::path ledger, QObject* parent) : QObject(parent), path_(std::move(ledger)) {
  // Emitted from the coordinator's thread, taken here in the window's: the
  // thread is ending, and the run's lock goes with it, before anyone else
  // hears of the end.
  connect(this, &RunWorker::finished, this, [this] { join(); });
}

RunWorker::~RunWorker() {
  // stop before join: otherwise join would wait for the whole run rather than only the blocks on
  // their way.
  stop();
  join();
}

Result<std::string> RunWorker::printerName(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.startsWith(QLatin1String("queue:"))) {
    // A bare "queue:" is refused; any other queue name is kept as typed, trimmed.
    if (text.size() == 6) return runRefusal("queue: names no queue");
    return text.toStdString();
  }
  QString host = text;
  QString port;
  // The bracketed form allows an IPv6 address with a port: "[::1]:9100" gives host "::1" and port
  // "9100".
  if (text.startsWith(QLatin1Char('['))) {
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0) return runRefusal("printer '" + text.toStdString() + "': missing ']'");
    host = text.mid(1, close - 1);
    const QString rest = text.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(QLatin1Char(':'))) return runRefusal("printer '" + text.toStdString() + "' is not ADDRESS[:PORT]");
      port = rest.mid(1);
    }
  } else if (text.count(QLatin1Char(':')) == 1) {
    host = text.section(QLatin1Char(':'), 0, 0);
    port = text.section(QLatin1Char(':'), 1);
  }
  QHostAddress address;
  // Only a numeric IPv4 or IPv6 address passes; host names are refused.
  if (host.isEmpty() || !address.setAddress(host)) {
    return runRefusal("printer '" + text.toStdString() + "': a numeric address, such as 192.168.1.50 or 192.168.1.50:9100");
  }
  // 9100 stays the port when none was typed.
  rawsend::Endpoint endpoint{host.toStdString(), 9100};
  if (!port.isNull()) {
    bool ok = false;
    const uint number = port.toUInt(&ok);
    if (!ok || number < 1 || number > 65535) return runRefusal("printer '" + text.toStdString() + "': port 1 to 65535");
    endpoint.port = static_cast<std::uint16_t>(number);
  }
  // The ledger's form of the name, which deliveryFor parses back into host and port.
  return rawsend::endpoint_text(endpoint);
}

Result<run::Ledger*> RunWorker::ledger() {
  // Opened on first use and kept, so the thread and the window share one ledger object.
  if (!ledger_) {
    Result<std::unique_ptr<run::Ledger>> opened = run::Ledger::open(path_);
    if (!opened) return opened.error();
    ledger_ = std::move(*opened);
  }
  return ledger_.get();
}

Result<void> RunWorker::start(const std::string& name, const std::vector<std::string>& printers, std::uint64_t block,
                              RunTickets tickets) {
  // A run still under way is refused; a thread that has ended is joined below.
  if (running()) return runRefusal("run " + name_ + " is under way");
  // Joins a thread that has ended but whose finished signal has not yet arrived, releasing its
  // lock before a new one is taken.
  join();
  if (Result<void> named = run::check_run_name(name); !named) return named.error();
  if (printers.empty()) return runRefusal("name the printers that share the run");
  const std::uint64_t count = tickets.tickets->count();
  if (count == 0) return runRefusal("run " + name + " has no tickets");
  Result<run::Ledger*> opened = ledger();
  if (!opened) return opened.error();
  run::Ledger& ledger = **opened;
  auto lock = std::make_unique<run::CoordinatorLock>(path_, name, true);
  // Nothing has been written to the ledger yet when another coordinator holds the run.
  if (!lock->held()) return runRefusal("run " + name + " is being printed by another coordinator");
  const std::uint64_t fingerprint = run::fingerprint(*tickets.tickets);
  const std::int64_t now = run::now_ms();
  Result<run::RunInfo> known = ledger.run(name);
  run::RunSpec spec;
  if (known) {
    // The same run again: only when these are its very tickets.
    if (known->spec.tickets != count || known->spec.fingerprint != fingerprint) {
      return runRefusal("run " + name + " exists, made from other tickets: give the run another name");
    }
    // Resuming: blocks left on their way are settled, the printers replaced, the stop request
    // reset and the state set to started, each step ending the start on failure.
    if (Result<std::uint64_t> settled = ledger.settle_on_its_way(name, now); !settled) return settled.error();
    if (Result<void> set = ledger.set_printers(name, printers); !set) return set.error();
    if (Result<void> asked = ledger.request_stop(name, false); !asked) return asked.error();
    if (Result<void> started = ledger.set_state(name, "started"); !started) return started.error();
    spec = known->spec;
  } else {
    // Only bad_value is taken as "no such run"; any other ledger error ends the start.
    if (known.error().kind != ErrorKind::bad_value) return known.error();
    spec.name = name;
    // Made in the window, not from files: the window alone can go on with it.
    spec.inputs = R"({"window": true})";
    spec.tickets = count;
    spec.fingerprint = fingerprint;
    // A block size of 0 asks for the default for this ticket count and printer count.
    spec.block_size = block > 0 ? block : run::default_block_size(count, printers.size());
    spec.printers = printers;
    if (Result<void> created = ledger.create_run(spec, now); !created) return created.error();
  }
  // The ledger's printers in its order: a run gone on with others keeps
  // those it had before, dropped, so their history stays.
  const Result<run::RunInfo> info = ledger.run(name);
  if (!info) return info.error();
  std::vector<run::Destination> destinations;
  for (const std::string& printer : info->spec.printers) destinations.push_back({printer, deliveryFor(printer)});
  // Set before the thread starts, because coordinate reads name_, tickets_ and ledger_ from the
  // worker thread.
  name_ = name;
  tickets_ = std::move(tickets);
  lock_ = std::move(lock);
  stop_ = false;
  done_ = false;
  // The destinations are moved into the thread; the block size and failure limit come from the
  // spec, so a resumed run keeps its own.
  thread_ = std::thread([this, destinations = std::move(destinations), block = spec.block_size,
                         failures = spec.max_failures]() mutable { coordinate(std::move(destinations), block, failures); });
  return {};
}

void RunWorker::coordinate(std::vector<run::Destination> destinations, std::uint64_t block, int maxFailures) {
  // A job log that cannot take the blocks is reported through said and does not stop the run.
  run::BlockLog log(name_, [this](const Error& error) {
    emit said(tr("the job log cannot take the run's blocks (%1); the ledger has them all the same")
                  .arg(QString::fromStdString(error.message)));
  });
  const run::CoordinatorHooks hooks =
      log.hooks([this](std::string_view line) { emit said(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))); });
  run::CoordinatorOptions options;
  options.block_size = block;
  options.max_failures = maxFailures;
  // stop() sets this flag, which the coordinator reads to start no new block.
  options.stop = &stop_;
  const run::CoordinatorResult result = run::coordinate(*ledger_, name_, *tickets_.tickets, destinations, options, hooks);
  QString state;
  if (result.ledger_failed) {
    state = tr("the ledger failed");
  } else {
    // A stop is reported as "stopped" even when no printer was left.
    const char* kept = result.stopped ? "stopped" : result.no_printer_left ? "stalled" : "ended";
    const Result<void> set = ledger_->set_state(name_, kept);
    // When the ledger cannot take the final state, finished carries the ledger's message instead.
    state = set ? QString::fromLatin1(kept) : QString::fromStdString(set.error().message);
  }
  // Set before emitting, so running() is already false when the window handles finished.
  done_ = true;
  emit finished(state);
}

void RunWorker::stop() { stop_ = true; }

void RunWorker::join() {
  if (thread_.joinable()) thread_.join();
  // Released only after the thread has been joined, so the lock is held for as long as the
  // coordinator runs.
  lock_.reset();  // another coordinator may take the run from here on
}

Result<run::RunSummary> RunWorker::summary() {
  Result<run::Ledger*> opened = ledger();
  if (!opened) return opened.error();
  return (*opened)->summary(name_);
}

Result<void> RunWorker::resolve(const run::Resolution& resolution) {
  Result<run::Ledger*> opened = ledger();
  if (!opened) return opened.error();
  return (*opened)->resolve(name_, resolution, run::now_ms());
}

}  // namespace karvel
