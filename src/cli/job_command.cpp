// `karvel job`: the print text on standard output, every copy closed by
// <p>; with --data, a job for each record.

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/form_options.h"
#include "cli/merge_commands.h"
#include "cli/run_pieces.h"

namespace karvel::cli {

namespace {

class JobCommand final : public Command {
 public:
  explicit JobCommand(CLI::App& job) {
    add_form_options(job, form_options_);
    add_data_options(job, data_options_);
  }

  Result<int> run() override {
    Form form = build_form(form_options_);
    if (!data_options_.file.empty()) {
      const RecordRange range = check_data_options(data_options_);
      return write_merged_job(form, form_options_, data_options_, range);
    }
    require_copies_within_cap(form);
    // The job is written as runs of copies, never held whole.
    PrintRuns print =
        paint_print_runs(form, SocketState{form_options_.connected, form.setting(Setting::ip_address)});
    apply_writes(form, print.pass.writes);
    if (Result<void> whole = require_whole_job(print.pass); !whole) return whole.error();
    return write_runs_to_stdout(print.runs);
  }

 private:
  FormOptions form_options_;
  DataOptions data_options_;
};

}  // namespace

std::unique_ptr<Command> make_job_command(CLI::App& subcommand) { return std::make_unique<JobCommand>(subcommand); }

}  // namespace karvel::cli
