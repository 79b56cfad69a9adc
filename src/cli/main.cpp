// karvel: the ticket engine without the window, for automation, batch runs
// and checking output.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli_error.h"
#include "cli/file_bytes.h"
#include "cli/form_options.h"
#include "cli/log_commands.h"
#include "cli/printer_address.h"
#include "cli/send_command.h"
#include "encoders/serial_numbers.h"
#include "files/settings_file.h"
#include "joblog/job_facts.h"
#include "karvel/version.h"
#ifdef KARVEL_CLI_WITH_CUPS
#include "cli/spool_commands.h"
#endif
#ifdef KARVEL_CLI_WITH_QT
#include "cli/qt_commands.h"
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
    "Exit status: 0 done; 1 'send' failed: the printer did not take the whole job (the\n"
    "line on standard error says how far it got), the spooler did not complete the job,\n"
    "or 'queues' could not reach the spooler; 2 bad command line or\n"
    "unreadable/unwritable file (one line on standard error, nothing on standard output).\n";

int write_stdout(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    std::perror("karvel: standard output");
    return 1;
  }
  return 0;
}

int run(int argc, char** argv) {
#ifdef KARVEL_CLI_WITH_QT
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
  for (CLI::App* command : {code, job, save}) add_form_options(*command, form_options);
#ifdef KARVEL_CLI_WITH_CUPS
  CLI::App* queues = app.add_subcommand(
      "queues", "List the print spooler's queues: name, state, accepting/rejecting, default/-, message (tab-separated)");
#endif

#ifdef KARVEL_CLI_WITH_QT
  std::string size_text = "1333x871";
  CLI::App* preview = app.add_subcommand("preview", "Render the preview into a PNG image");
  preview->add_option("-o,--output", output, "PNG file to write")->required()->option_text("FILE.png");
  preview->add_option("--size", size_text, "Image size in pixels (default 1333x871)")->option_text("WxH");
  add_form_options(*preview, form_options);
#endif
  std::string printer_text;
  std::optional<double> wait_close;
  CLI::App* send = app.add_subcommand(
      "send", "Send the print text to the printer over TCP (exit 0 only if the printer took the whole job)");
  send->add_option("--printer", printer_text,
                   "Printer address, numeric IPv4 or IPv6 (default: the form's ip_address, 127.0.0.1 unless set) "
                   "and port (default 9100)")
      ->option_text("ADDRESS[:PORT]");
  send->add_option("--wait-close", wait_close,
                   "After the last byte, how long to wait for the printer to close the connection "
                   "(default 10 s + 1 s per MiB; 0: only wait until every byte is acknowledged)")
      ->check(CLI::Range(0.0, 86400.0))
      ->option_text("SECONDS");
  add_form_options(*send, form_options);
#ifdef KARVEL_CLI_WITH_CUPS
  std::string queue;
  send->add_option("--queue", queue,
                   "Print through this spooler queue instead, as a raw job, and wait until the spooler is done "
                   "(exit 0 only if the job completed)")
      ->option_text("NAME")
      ->excludes("--printer");
#endif
  LogCommands log_commands;
  log_commands.add_to(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "karvel: %s (see karvel --help)\n", e.what());
    return exit_usage;
  }

#ifdef KARVEL_CLI_WITH_QT
  // Checked before the form is built, so nothing runs on a bad option.
  ImageSize size = parse_image_size(size_text);
#endif
  std::optional<PrinterAddress> printer;
  if (!printer_text.empty()) printer = parse_printer_address(printer_text);

#ifdef KARVEL_CLI_WITH_CUPS
  if (queues->parsed()) return print_queues();
#endif
  if (std::optional<int> status = log_commands.run()) return *status;

  Form form = build_form(form_options);
  if (save->parsed()) {
    write_file(output, settings_text(form), "settings file");
    return 0;
  }
  PaintResult result = run_pass(form, form_options);
  // A cut job is never written or sent as if it were whole.
  auto require_whole_job = [&result] {
    if (result.copies_left_out == 0) return;
    throw CliError("the print text would pass 1 GiB: " + std::to_string(result.copies_left_out) +
                   " copies left out, nothing written");
  };
  if (code->parsed() || job->parsed()) require_whole_job();
  if (code->parsed()) return write_stdout(result.ticket_code);
  if (job->parsed()) return write_stdout(result.print_info);
#ifdef KARVEL_CLI_WITH_QT
  if (preview->parsed()) {
    write_preview(result.preview, size, output);
    return 0;
  }
#endif
  if (send->parsed()) {
    require_whole_job();
    // An empty ip_address means the default address, as in the window.
    const std::string& typed = form.setting(Setting::ip_address);
    JobFacts facts;
    facts.tickets = copy_count(form.setting(Setting::copies));
    facts.serials = joblog::serial_ranges(increment_advance(form));
#ifdef KARVEL_CLI_WITH_CUPS
    if (!queue.empty()) return send_logged_to_queue(result.print_info, queue, facts);
#endif
    PrinterAddress address = printer ? *printer : PrinterAddress{typed.empty() ? default_printer_host : typed};
    return send_logged(result.print_info, address, wait_close, facts);
  }
  return exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const CliError& e) {
    std::fprintf(stderr, "karvel: %s\n", e.what());
    return exit_usage;
  }
}
