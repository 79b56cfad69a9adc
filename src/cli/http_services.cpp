#include "cli/http_services.h"

#include "check/ticket_check.h"
#include "cli/check_command.h"
#include "cli/cli_error.h"
#include "cli/form_options.h"
#include "cli/log_commands.h"
#include "grade/page_grades.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"
#include "render/job_splitter.h"
#include "joblog/job_record.h"
#include "run/ledger.h"
#include "run/run_status.h"

#include <filesystem>

namespace karvel::cli {
namespace {

// What a job posted as bytes is known to hold before it goes: its tickets,
// each ended by a "<p>" as the printer reads it (one inside graphic or
// symbol data is data). Read a piece at a time, so a large job costs no
// second copy.
JobFacts facts_of_posted(std::string_view job) {
  constexpr std::size_t piece = std::size_t{1} << 20;
  render::JobSplitter splitter;
  JobFacts facts;
  auto count = [&facts](const render::ParsedJob& parsed) {
    for (const render::Command& command : parsed.commands) {
      if (std::holds_alternative<render::PrintTicket>(command.kind)) ++facts.tickets;
    }
  };
  for (std::size_t at = 0; at < job.size(); at += piece) {
    splitter.push(job.substr(at, piece));
    count(splitter.take());
  }
  count(splitter.finish());
  return facts;
}

http::PrintOutcome print_to(std::string_view job, const std::string& target,
                            const std::vector<PrinterAddress>& allowed) {
  http::PrintOutcome outcome;
  Result<PrinterAddress> parsed = parse_printer_address(target);
  if (!parsed) return {400, "bad_printer", parsed.error().message, {}, {}, {}, {}};
  const PrinterAddress printer = *parsed;
  bool may = false;
  for (const PrinterAddress& a : allowed) may = may || (a.host == printer.host && a.port == printer.port);
  if (!may) {
    return {403, "printer_not_allowed", "this server may not print to " + target + ": it is not in --allow-print", {},
            {}, {}, {}};
  }
  SendReport report;
  const int status = send_logged(job, printer, SendTimeouts{}, facts_of_posted(job), {}, &report);
  outcome.status = status == 0 ? 200 : 502;
  if (status != 0) outcome.code = "print_failed";
  outcome.message = status == 0 ? "the printer took all " + std::to_string(job.size()) + " bytes" : report.record.reason;
  outcome.outcome = report.record.outcome;
  outcome.record = joblog::to_json_line(report.record);
  if (report.log_failure) outcome.log_failure = report.log_failure->message;
  return outcome;
}

// The spooler's verdict as an answer: completed 200; not known yet, because
// the job was only handed over or the wait ran out with it still queued,
// 202; anything else (aborted, canceled, held, stopped, or no job taken)
// 502. The message is the one `karvel send --queue` gives.
http::PrintOutcome print_to_queue(std::string_view job, const std::string& queue, std::optional<double> wait_seconds,
                                  const PrintTargets& targets) {
  bool may = false;
  for (const std::string& q : targets.queues) may = may || q == queue;
  if (!may || !targets.send_to_queue) {
    return {403, "queue_not_allowed",
            "this server may not print through queue '" + queue + "': it is not in --allow-print", {}, {}, {}, {}};
  }
  SendTimeouts timeouts;
  timeouts.queue_wait_seconds = wait_seconds;
  QueueReport report;
  // The outcome's kind decides the answer; the exit status says no more.
  static_cast<void>(targets.send_to_queue(job, queue, timeouts, facts_of_posted(job), &report));
  const QueueOutcome& spooled = report.outcome;
  http::PrintOutcome outcome;
  if (printed(spooled.outcome)) {
    outcome.status = 200;
    outcome.message = "the spooler completed job " + spooled.job;
  } else if (spooled.outcome == JobOutcome::not_followed || spooled.outcome == JobOutcome::still_queued) {
    outcome.status = 202;
    outcome.code = outcome_code(spooled.outcome);
    outcome.message = report.sent.record.reason;
  } else {
    outcome.status = 502;
    outcome.code = "print_failed";
    outcome.message = report.sent.record.reason;
  }
  outcome.outcome = spooled.outcome;
  outcome.record = joblog::to_json_line(report.sent.record);
  if (report.sent.log_failure) outcome.log_failure = report.sent.log_failure->message;
  outcome.spooler_job = spooled.job;
  return outcome;
}

// The run ledger is read where `karvel run` keeps it, as it is now: a
// ledger not made yet holds no run, and is not made by reading it.
Result<std::unique_ptr<run::Ledger>> existing_ledger(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::unique_ptr<run::Ledger>();
  return run::Ledger::open(path);
}

Result<std::string> runs_json() {
  const std::filesystem::path path = run::Ledger::default_path();
  Result<std::unique_ptr<run::Ledger>> ledger = existing_ledger(path);
  if (!ledger) return ledger.error();
  if (!*ledger) return std::string("[]");
  Result<nlohmann::json> all = run::all_status_json(**ledger, path);
  if (!all) return all.error();
  return all->dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<std::optional<std::string>> run_status_json(const std::string& name) {
  // A name the command line would refuse is no run: never a file name.
  if (!run::check_run_name(name)) return std::optional<std::string>();
  const std::filesystem::path path = run::Ledger::default_path();
  Result<std::unique_ptr<run::Ledger>> ledger = existing_ledger(path);
  if (!ledger) return ledger.error();
  if (!*ledger) return std::optional<std::string>();
  const Result<run::RunInfo> info = (*ledger)->run(name);
  if (!info) {
    if (info.error().kind == ErrorKind::bad_value) return std::optional<std::string>();
    return info.error();
  }
  Result<nlohmann::json> status = run::status_json(**ledger, path, name);
  if (!status) return status.error();
  return std::optional<std::string>(status->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace

http::ApiServices http_services(PrintTargets targets, serve::JobServer::JobReport on_job) {
  http::ApiServices services;
  services.findings_json = findings_as_json;
  services.check_form = [](std::string_view settings,
                            const std::vector<std::string>& sets) -> Result<std::vector<check::TicketFinding>> {
    Result<Form> form = build_form_from_settings(settings, sets);
    if (!form) return form.error();
    return check::check_ticket(*form);
  };
  services.grade_job = [](std::string_view job, const render::TicketGeometry& geometry, double growth) {
    grade::GradeOptions options;
    options.growth = growth;
    return grades_as_json({{0, grade::grade_job_ticket(job, geometry, options)}});
  };
  services.grade_form = [](std::string_view settings, const std::vector<std::string>& sets,
                            double growth) -> Result<std::string> {
    Result<Form> form = build_form_from_settings(settings, sets);
    if (!form) return form.error();
    grade::GradeOptions options;
    options.growth = growth;
    options.unprinted = true;
    return grades_as_json({{0, grade::grade_ticket(*form, options)}});
  };
  services.print = [printers = targets.printers](std::string_view job, const std::string& target) {
    return print_to(job, target, printers);
  };
  services.print_to_queue = [targets = std::move(targets)](std::string_view job, const std::string& queue,
                                                            std::optional<double> wait_seconds) {
    return print_to_queue(job, queue, wait_seconds, targets);
  };
  services.runs = runs_json;
  services.run_status = run_status_json;
  services.on_job = std::move(on_job);
  return services;
}

}  // namespace karvel::cli
