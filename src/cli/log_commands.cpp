#include "cli/log_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/graphic_files.h"
#include "cli/send_interrupt.h"
#include "joblog/job_log.h"
#include "joblog/reprint_plan.h"
#include "rawsend/raw_sender.h"
#ifdef KARVEL_CLI_SPOOL_HERE
#include "cli/spool_commands.h"
#include "spool/raw_job.h"
#endif

namespace karvel::cli {

namespace {

std::string serials_text(const std::vector<joblog::SerialRange>& serials) {
  std::string text;
  for (const joblog::SerialRange& range : serials) {
    text += (text.empty() ? "" : ", ") + ("slot " + std::to_string(range.slot) + " " + range.first + " to " + range.last);
  }
  return text;
}

// How the job ended, or that it has not yet.
std::string outcome_text(const joblog::JobRecord& job) {
  switch (job.state) {
    case joblog::JobState::on_its_way:
      return "on its way";
    case joblog::JobState::interrupted:
      return "interrupted: " + job.reason;
    case joblog::JobState::not_sent:
      return "not sent: " + job.reason;
    case joblog::JobState::ended:
      break;
  }
  return job.complete ? "complete" : "failed: " + job.reason;
}

// One tab-separated line: number, time, where, bytes, tickets, whether the
// bytes are kept, and how it ended with what else the record holds.
std::string listing_line(const joblog::JobRecord& job, bool kept) {
  std::string outcome = outcome_text(job);
  if (!job.serials.empty()) outcome += "; serials " + serials_text(job.serials);
  if (job.records) {
    outcome += "; records " + std::to_string(job.records->first) + " to " + std::to_string(job.records->last);
  }
  if (job.replies.size() > 0) outcome += "; printer replied " + job.replies;
  if (job.reprint_of) outcome += "; reprint of job " + std::to_string(*job.reprint_of);
  return std::to_string(job.id) + '\t' + job.time + '\t' + job.target() + '\t' + std::to_string(job.bytes) +
         " bytes\t" + std::to_string(job.tickets) + (job.tickets == 1 ? " ticket\t" : " tickets\t") +
         (kept ? "kept" : "-") + '\t' + outcome + '\n';
}

void say_not_logged(const Error& failure) {
  std::fprintf(stderr, "karvel: %s; the job is not logged\n", failure.message.c_str());
}

// The log's records, each damaged line's notice said on standard error. A
// log that cannot be read is said the same way and lists no record: the
// command that reads it goes on.
std::vector<joblog::JobRecord> logged_jobs(const joblog::JobLog& log) {
  Result<joblog::LogReading> reading = log.read();
  if (!reading) {
    std::fprintf(stderr, "karvel: %s\n", reading.error().message.c_str());
    return {};
  }
  for (const std::string& notice : reading->notices) std::fprintf(stderr, "karvel: %s\n", notice.c_str());
  return std::move(reading->jobs);
}

}  // namespace

void add_send_timeouts(CLI::App& command, SendTimeouts& timeouts, CLI::Option* queue) {
  if (queue) {
    command
        .add_option("--wait", timeouts.queue_wait_seconds,
                    "With --queue: how long to wait for the spooler to finish the job (default 60; 0: hand it "
                    "over and return)")
        ->check(CLI::Range(0.0, 86400.0))
        ->option_text("SECONDS")
        ->needs(queue);
  }
  command
      .add_option("--wait-close", timeouts.wait_close_seconds,
                  "After the last byte, how long to wait for the printer to close the connection "
                  "(default 10 s + 1 s per MiB; 0: only wait until every byte is acknowledged)")
      ->check(CLI::Range(0.0, 86400.0))
      ->option_text("SECONDS");
  command
      .add_option("--stall-timeout", timeouts.stall_seconds,
                  "How long the printer may take no byte at all before the job is given up (default 30)")
      ->check(CLI::Range(0.001, 86400.0))
      ->option_text("SECONDS");
}

int send_logged(std::string_view job, const PrinterAddress& printer, const SendTimeouts& timeouts,
                const JobFacts& facts, const FailureDetail& detail, SendReport* report) {
  return send_logged(job.size(), [job] { return rawsend::chunks_of(job); }, printer, timeouts, facts, detail,
                     report);
}

int send_logged(std::uint64_t job_size, const std::function<rawsend::ChunkSource()>& pieces,
                const PrinterAddress& printer, const SendTimeouts& timeouts, const JobFacts& facts,
                const FailureDetail& detail, SendReport* report) {
  auto milliseconds = [](double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
  };
  rawsend::SendOptions options;
  if (timeouts.wait_close_seconds) options.wait_close = milliseconds(*timeouts.wait_close_seconds);
  if (timeouts.stall_seconds) options.stall_timeout = milliseconds(*timeouts.stall_seconds);
  // A large graphic goes out from its file, not through the tool.
  options.file_behind = graphic_file_span;
  joblog::JobLog log(joblog::JobLog::default_folder());
  const rawsend::Endpoint endpoint{printer.host, printer.port};
  const joblog::JobTarget target{rawsend::endpoint_text(endpoint), {}};
  std::optional<Error> log_failure;
  // On record before the first byte goes. A log that cannot take the job
  // now (a lock nobody lets go of, a folder that cannot be made) is not
  // tried again when it ends: the job goes all the same.
  joblog::OpenJob on_record;
  if (Result<joblog::OpenJob> started = log.start(joblog::job_record(facts, job_size, target, {})); started) {
    on_record = std::move(*started);
  } else {
    log_failure = started.error();
  }
  std::optional<Error> not_kept;
  std::optional<joblog::KeptBytesWriter> kept;
  if (on_record.open()) {
    if (Result<joblog::KeptBytesWriter> opened = joblog::KeptBytesWriter::open(log, job_size); opened) {
      kept.emplace(std::move(*opened));
    } else {
      not_kept = opened.error();
    }
  }
  // SIGINT or SIGTERM meanwhile ends the record as interrupted, with how
  // far the job had got.
  std::atomic<std::uint64_t> handed{0};
  std::optional<InterruptibleJob> interruptible;
  if (on_record.open()) {
    interruptible.emplace(log, on_record, [&](int signal) {
      joblog::JobRecord record = joblog::job_record(
          facts, job_size, target,
          {false, std::string("stopped by ") + signal_name(signal) + " with " + std::to_string(handed.load()) + " of " +
                      std::to_string(job_size) + " bytes handed to the connection; it may have printed",
           0, {}});
      record.state = joblog::JobState::interrupted;
      return record;
    });
  }
  const rawsend::ChunkSource source = pieces();
  const rawsend::SendResult result = rawsend::send_job(endpoint, job_size, [&source, &handed] {
    const std::string_view piece = source();
    handed += piece.size();
    return piece;
  }, options);
  // Kept once the printer has the job, from the same pieces: a job too
  // large to keep writes nothing.
  if (kept) {
    try {
      const rawsend::ChunkSource again = pieces();
      for (std::string_view piece = again(); !piece.empty(); piece = again()) {
        Result<void> written = kept->write(piece);
        if (!written) {
          not_kept = written.error();
          break;
        }
      }
    } catch (const std::exception& e) {
      // The pieces could not be made again: the job went out all the same,
      // and only its copy for the log is lost.
      not_kept = Error{ErrorKind::write_failed, e.what()};
    }
  }
  if (!result.ok()) {
    std::string more = detail ? "; " + detail(result) : std::string();
    if (result.status == rawsend::SendStatus::not_closed) more += " (--wait-close 0 skips this wait)";
    std::fprintf(stderr, "karvel: %s%s\n", result.message.c_str(), more.c_str());
  }
  // A graphic file that moved while it went out may have given the printer
  // mixed bytes: the job is not logged as complete.
  const std::optional<std::string> changed = changed_graphic_file();
  if (changed) std::fprintf(stderr, "karvel: %s\n", changed->c_str());
  const bool complete = result.ok() && !changed;

  joblog::JobRecord record = joblog::job_record(
      facts, job_size, target,
      {complete, !result.ok() ? result.message : changed.value_or(std::string()), result.acknowledged,
       joblog::decimal_bytes(result.replies)});
  if (report) report->record = record;
  if (interruptible) interruptible->claim();
  if (on_record.open()) {
    Result<joblog::JobRecord> logged =
        kept && !not_kept ? log.finish(on_record, std::move(record), *kept) : log.finish(on_record, std::move(record));
    if (!logged) {
      log_failure = logged.error();
    } else {
      if (report) report->record = std::move(*logged);
      if (not_kept) std::fprintf(stderr, "karvel: %s; the job's bytes are not kept\n", not_kept->message.c_str());
    }
  }
  if (log_failure) say_not_logged(*log_failure);
  if (report) report->log_failure = log_failure;
  return complete ? 0 : 1;
}

#ifdef KARVEL_CLI_SPOOL_HERE
int send_logged_to_queue(std::string_view job, const std::string& queue, const SendTimeouts& timeouts,
                         const JobFacts& facts, QueueReport* report) {
  const double wait = timeouts.queue_wait_seconds.value_or(
      std::chrono::duration<double>(spool::default_queue_wait).count());
  // On record before the spooler has the job.
  joblog::JobLog log(joblog::JobLog::default_folder());
  const joblog::JobTarget target{{}, queue};
  Result<joblog::OpenJob> on_record = log.start(joblog::job_record(facts, job.size(), target, {}));
  std::optional<InterruptibleJob> interruptible;
  if (on_record) {
    interruptible.emplace(log, *on_record, [&](int signal) {
      joblog::JobRecord record = joblog::job_record(
          facts, job.size(), target,
          {false, std::string("stopped by ") + signal_name(signal) + " while it was handed to the spooler; it may have printed",
           0, {}});
      record.state = joblog::JobState::interrupted;
      return record;
    });
  }
  const QueueOutcome outcome =
      send_to_queue_reporting(job, queue, std::chrono::milliseconds(static_cast<std::int64_t>(wait * 1000.0 + 0.5)),
                              report ? QueueStep() : QueueStep(write_queue_step));
  // Handed over and not followed: nobody knows yet whether it printed.
  joblog::JobEnd end;
  end.complete = outcome.exit_status == 0 && !outcome.handed_over;
  end.reason = outcome.handed_over ? "handed to the spooler as job " + outcome.job + " and not followed (--wait 0)"
                                   : outcome.failure;
  joblog::JobRecord record = joblog::job_record(facts, job.size(), target, end);
  if (report) {
    report->outcome = outcome;
    report->sent.record = record;
  }
  if (interruptible) interruptible->claim();
  Result<joblog::JobRecord> logged =
      on_record ? log.finish(*on_record, std::move(record), job) : Result<joblog::JobRecord>(on_record.error());
  if (!logged) say_not_logged(logged.error());
  if (report) {
    if (logged) {
      report->sent.record = std::move(*logged);
    } else {
      report->sent.log_failure = logged.error();
    }
  }
  return outcome.exit_status;
}
#endif

namespace {

// `karvel log`: the job log, a line or a JSON line a job.
class LogCommand final : public Command {
 public:
  explicit LogCommand(CLI::App& log) { log.add_flag("--json", json_, "Write the log's records as JSON lines instead"); }

  Result<int> run() override {
    const joblog::JobLog log(joblog::JobLog::default_folder());
    std::string text;
    for (const joblog::JobRecord& job : logged_jobs(log)) {
      text += json_ ? joblog::to_json_line(job) + '\n' : listing_line(job, log.has_kept_bytes(job.id));
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
      std::perror("karvel: standard output");
      return 1;
    }
    return 0;
  }

 private:
  bool json_ = false;
};

// `karvel reprint N`: a kept job's exact bytes sent again.
class ReprintCommand final : public Command {
 public:
  explicit ReprintCommand(CLI::App& reprint) {
    // Says what a job number is, where CLI11's number check would print the
    // range of a double.
    const CLI::Validator job_number(
        [](std::string& text) -> std::string {
          const bool digits = !text.empty() && text.size() <= 9 &&
                              std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
          if (digits && std::stoi(text) >= 1) return {};
          return "'" + text + "' is not a job number: jobs are numbered from 1, as `karvel log` lists them";
        },
        "N");
    reprint.add_option("job", job_, "The job's number in `karvel log`")->required()->check(job_number)
        ->option_text("N");
    reprint.add_option("--printer", printer_, "Printer address and port (default: where job N went)")
        ->option_text("ADDRESS[:PORT]");
#ifdef KARVEL_CLI_WITH_CUPS
    CLI::Option* queue = reprint.add_option("--queue", queue_, "Print through this spooler queue instead")
                             ->option_text("NAME")
                             ->excludes("--printer");
    add_send_timeouts(reprint, timeouts_, queue);
#else
    add_send_timeouts(reprint, timeouts_);
#endif
  }

  Result<int> run() override {
    end_jobs_on_interrupt();
    const joblog::JobLog log(joblog::JobLog::default_folder());
    logged_jobs(log);  // for its notices: the plan reads the log itself
    const joblog::Reprint again = value_or_stop(joblog::plan_reprint(log, job_));
    const std::string number = std::to_string(job_);
    const JobFacts& facts = again.facts;
#ifdef KARVEL_CLI_WITH_CUPS
    if (!queue_.empty()) return send_logged_to_queue(again.bytes, queue_, timeouts_, facts);
    if (printer_.empty() && !again.queue.empty()) {
      return send_logged_to_queue(again.bytes, again.queue, timeouts_, facts);
    }
#else
    if (printer_.empty() && !again.queue.empty()) {
      throw CliError("job " + number + " went to a spooler queue, and this karvel has no spooler; give --printer");
    }
#endif
    const PrinterAddress printer = value_or_stop(parse_printer_address(printer_.empty() ? again.printer : printer_));
    return send_logged(again.bytes, printer, timeouts_, facts);
  }

 private:
  int job_ = 0;
  std::string printer_;
  std::string queue_;
  SendTimeouts timeouts_;
};

}  // namespace

std::unique_ptr<Command> make_log_command(CLI::App& subcommand) { return std::make_unique<LogCommand>(subcommand); }

std::unique_ptr<Command> make_reprint_command(CLI::App& subcommand) {
  return std::make_unique<ReprintCommand>(subcommand);
}

}  // namespace karvel::cli
