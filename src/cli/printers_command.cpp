/*
 * Implements `printers` and its `set` subcommand, plus the helpers that apply a kept offset to a
 * form. When `set` was parsed, run checks the address or queue and the offset, derives the key,
 * and stores the offset. Otherwise run prints every stored offset with its key. printer_key gives
 * `set` and the callers of move_for_printer the same key for the same address.
 */
#include "cli/printers_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "form/form.h"

namespace karvel::cli {

namespace {

class PrintersCommand final : public Command {
 public:
  explicit PrintersCommand(CLI::App& command) {
    set_ = command.add_subcommand(
        "set", "Keep a printer's offset: every job sent to it has its positions moved by ACROSS dots along the "
               "ticket and DOWN dots across it (0,0 removes it)");
    set_->add_option("address", address_, "Printer address, as send's --printer takes it")
        ->option_text("ADDRESS[:PORT]");
    // excludes("address") rejects a queue given together with an address; giving neither is caught
    // in run.
    set_->add_option("--queue", queue_, "A spooler queue instead of an address")
        ->option_text("NAME")
        ->excludes("address");
    set_->add_option("--offset", offset_, "Dots along the ticket (columns) and across it (rows), such as -6,4")
        ->option_text("ACROSS,DOWN")
        ->required()
        ->allow_extra_args(false);
  }

  Result<int> run() override {
    if (set_->parsed()) {
      // CLI11 requires neither the address nor --queue, so their absence is checked here.
      if (address_.empty() && queue_.empty()) {
        return Error{ErrorKind::bad_value, "'printers set' needs a printer ADDRESS or --queue NAME"};
      }
      // The offset is parsed before the key is built, so a bad offset fails even when the address
      // is also bad.
      const Result<calibration::PrinterOffset> offset = calibration::parse_offset(offset_);
      if (!offset) return offset.error();
      std::string key;
      if (queue_.empty()) {
        const Result<PrinterAddress> address = parse_printer_address(address_);
        if (!address) return address.error();
        key = printer_key(*address);
      } else {
        // Queues get a key of their own kind from calibration, separate from the raw-port key of
        // an address.
        key = calibration::queue_printer_key(queue_);
      }
      if (Result<void> stored = calibration::store_offset(key, *offset); !stored) return stored.error();
      return 0;
    }
    // Reached when the command is plain `printers`: it lists the stored offsets.
    const Result<calibration::OffsetTable> table = calibration::load_offsets();
    if (!table) return table.error();
    std::string out;
    // One line per entry: the offset text, a tab, then the key. An empty table prints nothing and
    // still returns 0.
    for (const auto& [key, offset] : *table) out += calibration::offset_text(offset) + "\t" + key + "\n";
    // A short write or a failed flush gives status 1 with no message.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) return 1;
    return 0;
  }

 private:
  CLI::App* set_ = nullptr;
  std::string address_;
  std::string queue_;
  std::string offset_;
};

}  // namespace

std::unique_ptr<Command> make_printers_command(CLI::App& subcommand) {
  return std::make_unique<PrintersCommand>(subcommand);
}

std::string printer_key(const PrinterAddress& address) {
  return calibration::raw_printer_key(address.host, address.port);
}

Result<void> move_for_printer(Form& form, const std::string& key, joblog::JobFacts& facts) {
  const Result<calibration::PrinterOffset> offset = calibration::offset_of(key);
  if (!offset) return offset.error();
  // A zero offset leaves both the form and the facts untouched, so the log notes no offset.
  if (offset->none()) return {};
  if (Result<void> moved = calibration::move_by_offset(form, *offset); !moved) {
    return Error{moved.error().kind, moved.error().message + " with " + key + "'s offset " +
                                         calibration::offset_text(*offset) + ": nothing sent"};
  }
  // Noted only after the move has succeeded, so the facts never record an offset the form did not
  // get.
  facts.offset = joblog::LoggedOffset{offset->across, offset->down};
  return {};
}

}  // namespace karvel::cli
