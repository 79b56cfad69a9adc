// `karvel send`: the print text to a printer's raw port, or with --queue
// through the spooler; with --data, every record's job as one batch. Built
// into each tool: --queue is there only with the spooler.

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/form_options.h"
#include "cli/log_commands.h"
#include "cli/merge_commands.h"
#include "cli/merge_send.h"
#include "cli/printer_address.h"
#include "cli/printers_command.h"
#include "cli/run_pieces.h"
#include "cli/send_interrupt.h"
#include "joblog/job_facts.h"
#include "joblog/job_log.h"
#include "pass/advance_increments.h"
#ifdef KARVEL_CLI_WITH_CUPS
#include "cli/spool_commands.h"
#endif

namespace karvel::cli {

namespace {

class SendCommand final : public Command {
 public:
  explicit SendCommand(CLI::App& send) {
    send.add_option("--printer", printer_text_,
                    "Printer address, numeric IPv4 or IPv6 (default: the form's ip_address, 127.0.0.1 unless set) "
                    "and port (default 9100)")
        ->option_text("ADDRESS[:PORT]");
    add_form_options(send, form_options_);
    add_data_options(send, data_options_);
#ifdef KARVEL_CLI_WITH_CUPS
    CLI::Option* queue_option =
        send.add_option("--queue", queue_,
                        "Print through this spooler queue instead, as a raw job, and wait until the spooler is done "
                        "or --wait runs out (exit 0 only if the job completed)")
            ->option_text("NAME")
            ->excludes("--printer");
    add_send_timeouts(send, timeouts_, queue_option);
#else
    add_send_timeouts(send, timeouts_);
#endif
  }

  Result<int> run() override {
    std::optional<PrinterAddress> printer;
    if (!printer_text_.empty()) {
      Result<PrinterAddress> parsed = parse_printer_address(printer_text_);
      if (!parsed) return parsed.error();
      printer = *parsed;
    }
#ifdef KARVEL_CLI_WITH_CUPS
    // A job for a queue is built once, by the tool that speaks to the spooler.
    if (!queue_.empty()) {
      if (std::optional<int> status = hand_to_spooler_tool()) return *status;
    }
#endif
    // A job on its way when SIGINT or SIGTERM comes is logged as interrupted.
    end_jobs_on_interrupt();

    // A plain send passes a large graphic to the kernel from its file, and a
    // job too large to keep in the log reads it nowhere else: only its head
    // is read into the form.
    if (queue_.empty() && data_options_.file.empty()) {
      form_options_.graphics_sent_from_file = joblog::KeepLimits{}.largest_job + 1;
    }
    Result<Form> built = build_form(form_options_);
    if (!built) return built.error();
    Form& form = *built;
    if (!data_options_.file.empty()) return send_records(form, printer);

    if (Result<void> copies = require_copies_within_cap(form); !copies) return copies.error();
    const std::string& typed = form.setting(Setting::ip_address);
    PrinterAddress address = printer ? *printer : PrinterAddress{posix::printer_host_or_default(typed)};
    // Its positions moved by the printer's offset first; the calibration
    // ticket prints where it is placed.
    JobFacts moved;
    if (!form_options_.calibration_ticket) {
      if (Result<void> offset = move_for_printer(form, offset_key(address), moved); !offset) return offset.error();
    }
    // The job is sent as runs of copies, never held whole.
    PrintRuns print =
        paint_print_runs(form, SocketState{form_options_.connected, form.setting(Setting::ip_address)});
    apply_writes(form, print.pass.writes);
    if (Result<void> whole = require_whole_job(print.pass); !whole) return whole.error();
    JobFacts facts = joblog::form_job_facts(form, increment_advance(form));
    facts.offset = moved.offset;
#ifdef KARVEL_CLI_WITH_CUPS
    // The spooler takes the job whole.
    if (!queue_.empty()) return send_logged_to_queue(joined(print.runs), queue_, timeouts_, facts);
#endif
    auto pieces = [&print]() -> rawsend::ChunkSource {
      return [source = std::make_shared<RunPieces>(print.runs)] { return source->next(); };
    };
    return send_logged(print.size(), pieces, address, timeouts_, facts);
  }

 private:
  // `send --data`: every record's job, one batch over one connection.
  Result<int> send_records(Form& form, const std::optional<PrinterAddress>& printer) {
    Result<RecordRange> range = check_data_options(data_options_);
    if (!range) return range.error();
    // One connection, to the address the form holds before any record is typed.
    const std::string& typed = form.setting(Setting::ip_address);
    PrinterAddress address = printer ? *printer : PrinterAddress{posix::printer_host_or_default(typed)};
    // Moved by the printer's offset before any record is typed.
    JobFacts moved;
    if (!form_options_.calibration_ticket) {
      if (Result<void> offset = move_for_printer(form, offset_key(address), moved); !offset) return offset.error();
    }
    Result<MergedBatch> built = build_merged_batch(form, form_options_, data_options_, *range);
    if (!built) return built.error();
    const MergedBatch& batch = *built;
    JobFacts facts = facts_of(batch);
    facts.offset = moved.offset;
#ifdef KARVEL_CLI_WITH_CUPS
    if (!queue_.empty()) return send_logged_to_queue(batch.bytes, queue_, timeouts_, facts);
#endif
    return send_batch_to_printer(batch, address, timeouts_, facts);
  }

  // The offsets file's name of the printer or queue the job goes to.
  std::string offset_key(const PrinterAddress& address) const {
#ifdef KARVEL_CLI_WITH_CUPS
    if (!queue_.empty()) return calibration::queue_printer_key(queue_);
#endif
    return printer_key(address);
  }

  FormOptions form_options_;
  DataOptions data_options_;
  std::string printer_text_;
  std::string queue_;
  SendTimeouts timeouts_;
};

}  // namespace

std::unique_ptr<Command> make_send_command(CLI::App& subcommand) { return std::make_unique<SendCommand>(subcommand); }

}  // namespace karvel::cli
