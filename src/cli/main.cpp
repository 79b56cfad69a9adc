// karvel: the ticket engine without the window, for automation, batch runs
// and checking output.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_error.h"
#include "cli/drawing_commands.h"
#include "cli/drawing_handoff.h"
#include "cli/file_bytes.h"
#include "cli/form_options.h"
#include "cli/guarded_main.h"
#include "cli/send_interrupt.h"
#include "cli/log_commands.h"
#include "cli/merge_commands.h"
#include "cli/merge_send.h"
#include "cli/parse_command_line.h"
#include "cli/printers_command.h"
#include "cli/stocks_command.h"
#include "cli/printer_address.h"
#include "cli/raster_handoff.h"
#include "cli/run_pieces.h"
#include "cli/tool_handoff.h"
#include "files/settings_file.h"
#include "joblog/job_facts.h"
#include "joblog/job_log.h"
#include "karvel/version.h"
#include "pass/advance_increments.h"
#ifdef KARVEL_CLI_WITH_CUPS
#include "cli/spool_commands.h"
#endif
// karvel-raster and karvel-spool run the commands that rasterise, grade or
// serve HTTP; karvel hands those to karvel-raster (raster_handoff.h).
#ifdef KARVEL_CLI_RASTER_HERE
#include "cli/check_command.h"
#include "cli/import_command.h"
#include "cli/render_command.h"
#include "cli/serve_command.h"
#endif

namespace {

using namespace karvel;
using namespace karvel::cli;

constexpr const char* footer =
    "The form starts as the viewer opens it (the demonstration ticket), or with --blank\n"
    "as the bare design-time form. Then, in this order: --layout, every --set in the\n"
    "order given, every --graphic in the order given. Each --set types VALUE into the\n"
    "control exactly as given (no mask, nothing trimmed) and leaves it, so the change\n"
    "rules fire; row and column take a whole number, clamped by the slider.\n\n"
    "Files named by --layout and --graphic must be regular files, at most 64 MiB and\n"
    "256 MiB. 'save' replaces its file only once the new one is complete. Jobs of more\n"
    "than 100000 copies are refused.\n\n"
    "Exit status: 0 done; 1 'send' failed: the printer did not take the whole job (the\n"
    "line on standard error says how far it got), the spooler did not complete the job,\n"
    "or 'queues' could not reach the spooler; 2 bad command line, unreadable/unwritable\n"
    "file or a job that would be cut (one line on standard error, nothing on standard output).\n"
    "'check' exits 0 when it finds no error (warnings alone pass), 1 with an error;\n"
    "'check --grade' exits 1 when a symbol grades below --min-grade (default C).\n";

#ifdef KARVEL_CLI_RASTER_HERE
// `check`: the findings, or with --grade every symbol's grade, a record at
// a time with --data.
int run_check_command(Form& form, const FormOptions& form_options, const DataOptions& data_options,
                      const GradeCommandOptions& grade_options, bool json) {
  if (!grade_options.grade) {
    if (!data_options.file.empty()) throw CliError("'check --data' grades each record: give --grade too");
    return run_check(form, json, keep_clear_areas(form_options));
  }
  char least = 'C';
  const grade::GradeOptions options = checked_grade_options(grade_options, least);
  std::vector<RecordGrades> records;
  if (data_options.file.empty()) {
    records.push_back({0, grade::grade_ticket(form, options)});
  } else {
    const RecordRange range = check_data_options(data_options);
    for_each_record(form, form_options, data_options, range, [&](const MergedRecord& record) {
      records.push_back({record.number, grade::grade_ticket(form, options)});
    });
  }
  return report_grades(records, json, least);
}
#endif

int write_stdout(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    std::perror("karvel: standard output");
    return 1;
  }
  return 0;
}

int run(int argc, char** argv) {
  remember_command_line(argv);
#ifndef KARVEL_CLI_RASTER_HERE
  // check, render, serve and import run in karvel-raster, which alone loads
  // the rasteriser's, the grader's and the HTTP server's libraries.
  if (argc > 1 && is_raster_command(argv[1])) return hand_to_raster_tool(argv);
#endif
#ifdef KARVEL_CLI_WITH_DRAWING
  // Drawing commands run in karvel-draw, which alone loads Qt.
  if (argc > 1 && is_drawing_command(argv[1])) return hand_to_drawing_tool(argv);
  CLI::App app("Builds ticket code, print jobs, settings files and previews from a ticket form, and sends jobs.",
               "karvel");
#else
  CLI::App app("Builds ticket code, print jobs and settings files from a ticket form, and sends jobs.", "karvel");
#endif
  app.footer(footer);
  app.set_version_flag("--version", std::string("karvel ") + KARVEL_VERSION);
  app.require_subcommand(1);

  FormOptions form_options;
  std::string output;

  CLI::App* code = app.add_subcommand("code", "Write the ticket code (what the code pane shows) to standard output");
  CLI::App* job =
      app.add_subcommand("job", "Write the print text (every copy closed by <p>, graphics raw) to standard output");
  CLI::App* save = app.add_subcommand("save", "Write the settings file of the resulting form");
  save->add_option("-o,--output", output, "Settings file to write")->required()->option_text("FILE");
#ifdef KARVEL_CLI_RASTER_HERE
  bool json = false;
  CLI::App* check = app.add_subcommand("check", std::string(raster_command_summary("check")));
  check->add_flag("--json", json, "Print the findings as a JSON array of {slot, severity, message, code}");
  GradeCommandOptions grade_options;
  add_grade_options(*check, grade_options);
  for (CLI::App* command : {code, job, save, check}) add_form_options(*command, form_options);
#else
  // Listed for --help only, in its place: `check` never reaches this parser.
  app.add_subcommand("check", std::string(raster_command_summary("check")));
  for (CLI::App* command : {code, job, save}) add_form_options(*command, form_options);
#endif
#ifdef KARVEL_CLI_WITH_CUPS
  CLI::App* queues = app.add_subcommand(
      "queues", "List the print spooler's queues: name, state, accepting/rejecting, default/-, message (tab-separated)");
#endif
  DataOptions data_options;
  add_data_options(*job, data_options);
#ifdef KARVEL_CLI_RASTER_HERE
  add_data_options(*check, data_options);
#endif

#ifdef KARVEL_CLI_WITH_DRAWING
  // Listed for --help only: a drawing command never reaches the parser.
  for (const DrawingCommandName& drawing : drawing_command_names) {
    app.add_subcommand(std::string(drawing.name), std::string(drawing.summary) + " (see karvel " +
                                                      std::string(drawing.name) + " --help)");
  }
#endif
  std::string printer_text;
  SendTimeouts timeouts;
  CLI::App* send = app.add_subcommand(
      "send", "Send the print text to the printer over TCP (exit 0 only if the printer took the whole job)");
  send->add_option("--printer", printer_text,
                   "Printer address, numeric IPv4 or IPv6 (default: the form's ip_address, 127.0.0.1 unless set) "
                   "and port (default 9100)")
      ->option_text("ADDRESS[:PORT]");
  add_form_options(*send, form_options);
  add_data_options(*send, data_options);
#ifdef KARVEL_CLI_WITH_CUPS
  std::string queue;
  CLI::Option* queue_option =
      send->add_option("--queue", queue,
                       "Print through this spooler queue instead, as a raw job, and wait until the spooler is done "
                       "or --wait runs out (exit 0 only if the job completed)")
          ->option_text("NAME")
          ->excludes("--printer");
  add_send_timeouts(*send, timeouts, queue_option);
#else
  add_send_timeouts(*send, timeouts);
#endif
  LogCommands log_commands;
  log_commands.add_to(app);
  StocksCommand stocks_command;
  stocks_command.add_to(app);
  PrintersCommand printers_command;
  printers_command.add_to(app);

#ifdef KARVEL_CLI_RASTER_HERE
  RenderCommandOptions render_options;
  CLI::App* render = app.add_subcommand("render", std::string(raster_command_summary("render")));
  add_render_options(*render, render_options);
  add_form_options(*render, form_options);

  ServeCommandOptions serve_options;
  CLI::App* serve = app.add_subcommand("serve", std::string(raster_command_summary("serve")));
  add_serve_options(*serve, serve_options);

  ImportCommandOptions import_options;
  CLI::App* import = app.add_subcommand("import", std::string(raster_command_summary("import")));
  add_import_options(*import, import_options);
#else
  // Listed for --help only, in their places.
  for (std::string_view name : {"render", "serve", "import"}) {
    app.add_subcommand(std::string(name), std::string(raster_command_summary(name)));
  }
#endif

  if (std::optional<int> status = parse_command_line(app, argc, argv)) return *status;
#ifdef KARVEL_CLI_RASTER_HERE
  if (import->parsed()) return run_import(import_options);

  if (serve->parsed()) {
#ifdef KARVEL_CLI_WITH_CUPS
    // A server that prints through a queue runs whole in the tool that
    // speaks to the spooler.
    if (allows_a_queue(serve_options)) {
      if (std::optional<int> status = hand_to_spooler_tool()) return *status;
    }
#endif
#ifdef KARVEL_CLI_SPOOL_HERE
    return run_serve(serve_options, send_logged_to_queue);
#else
    return run_serve(serve_options, {});
#endif
  }
  if (render->parsed()) {
    if (std::optional<int> status = run_render_job(render_options)) return *status;
  }
#endif

  std::optional<PrinterAddress> printer;
  if (!printer_text.empty()) printer = value_or_stop(parse_printer_address(printer_text));
#ifdef KARVEL_CLI_WITH_CUPS
  // A job for a queue is built once, by the tool that speaks to the spooler.
  if (send->parsed() && !queue.empty()) {
    if (std::optional<int> status = hand_to_spooler_tool()) return *status;
  }
#endif

#ifdef KARVEL_CLI_WITH_CUPS
  if (queues->parsed()) return print_queues();
#endif
  if (std::optional<int> status = log_commands.run()) return *status;
  if (stocks_command.parsed()) return stocks_command.run();
  if (printers_command.parsed()) return printers_command.run();
  // A job on its way when SIGINT or SIGTERM comes is logged as interrupted.
  if (send->parsed()) end_jobs_on_interrupt();

  // A plain send passes a large graphic to the kernel from its file, and a
  // job too large to keep in the log reads it nowhere else: only its head
  // is read into the form.
  if (send->parsed() && queue.empty() && data_options.file.empty()) {
    form_options.graphics_sent_from_file = joblog::KeepLimits{}.largest_job + 1;
  }
  Form form = build_form(form_options);
#ifdef KARVEL_CLI_RASTER_HERE
  if (check->parsed()) return run_check_command(form, form_options, data_options, grade_options, json);
#endif
  if (!data_options.file.empty()) {
    RecordRange range = check_data_options(data_options);
    if (job->parsed()) return write_merged_job(form, form_options, data_options, range);
    // One connection, to the address the form holds before any record is typed.
    const std::string& typed = form.setting(Setting::ip_address);
    PrinterAddress address = printer ? *printer : PrinterAddress{typed.empty() ? default_printer_host : typed};
    JobFacts moved;  // the printer's calibration offset, moved before any record is typed
    if (!form_options.calibration_ticket) {
#ifdef KARVEL_CLI_WITH_CUPS
      move_for_printer(form, queue.empty() ? printer_key(address) : calibration::queue_printer_key(queue), moved);
#else
      move_for_printer(form, printer_key(address), moved);
#endif
    }
    MergedBatch batch = build_merged_batch(form, form_options, data_options, range);
    JobFacts facts = facts_of(batch);
    facts.offset = moved.offset;
#ifdef KARVEL_CLI_WITH_CUPS
    if (!queue.empty()) return send_logged_to_queue(batch.bytes, queue, timeouts, facts);
#endif
    return send_batch_to_printer(batch, address, timeouts, facts);
  }
  if (save->parsed()) {
    stop_on_error(write_file(output, settings_text(form), "settings file"));
    return 0;
  }
  // Every other command writes or sends a job, or its code.
  require_copies_within_cap(form);
  // A cut job is never written or sent as if it were whole.
  auto require_whole_job = [](const PaintResult& result) {
    if (result.copies_left_out == 0) return;
    throw CliError("the print text would pass 1 GiB: " + std::to_string(result.copies_left_out) +
                   " copies left out, nothing written");
  };
#ifdef KARVEL_CLI_RASTER_HERE
  if (render->parsed()) return run_render(form, form_options, render_options);
#endif
  if (code->parsed()) {
    PaintResult result = run_pass(form, form_options);
    require_whole_job(result);
    return write_stdout(result.ticket_code);
  }
  // A job sent has its positions moved by its printer's offset first; the
  // calibration ticket is printed where it is placed.
  JobFacts moved;
  if (send->parsed() && !form_options.calibration_ticket) {
    const std::string& typed = form.setting(Setting::ip_address);
    const PrinterAddress address = printer ? *printer : PrinterAddress{typed.empty() ? default_printer_host : typed};
#ifdef KARVEL_CLI_WITH_CUPS
    move_for_printer(form, queue.empty() ? printer_key(address) : calibration::queue_printer_key(queue), moved);
#else
    move_for_printer(form, printer_key(address), moved);
#endif
  }
  // The job is written and sent as runs of copies, never held whole.
  PrintRuns print = paint_print_runs(form, SocketState{form_options.connected, form.setting(Setting::ip_address)});
  apply_writes(form, print.pass.writes);
  require_whole_job(print.pass);
  if (job->parsed()) return write_runs_to_stdout(print.runs);
  if (send->parsed()) {
    // An empty ip_address means the default address, as in the window.
    const std::string& typed = form.setting(Setting::ip_address);
    JobFacts facts = joblog::form_job_facts(form, increment_advance(form));
    facts.offset = moved.offset;
#ifdef KARVEL_CLI_WITH_CUPS
    // The spooler takes the job whole.
    if (!queue.empty()) return send_logged_to_queue(joined(print.runs), queue, timeouts, facts);
#endif
    PrinterAddress address = printer ? *printer : PrinterAddress{typed.empty() ? default_printer_host : typed};
    auto pieces = [&print]() -> rawsend::ChunkSource {
      return [source = std::make_shared<RunPieces>(print.runs)] { return source->next(); };
    };
    return send_logged(print.size(), pieces, address, timeouts, facts);
  }
  return exit_usage;
}

}  // namespace

int main(int argc, char** argv) { return karvel::cli::guarded_main(run, argc, argv); }
