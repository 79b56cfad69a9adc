// `karvel code`: the ticket code, as the code pane shows it.

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/form_options.h"
#include "cli/run_pieces.h"

namespace karvel::cli {

namespace {

class CodeCommand final : public Command {
 public:
  explicit CodeCommand(CLI::App& code) { add_form_options(code, form_options_); }

  // Nothing is written unless require_whole_job accepts the pass; only then does the ticket code
  // go to standard output.
  Result<int> run() override {
    Form form = build_form(form_options_);
    require_copies_within_cap(form);
    PaintResult pass = run_pass(form, form_options_);
    if (Result<void> whole = require_whole_job(pass); !whole) return whole.error();
    return write_to_stdout(pass.ticket_code);
  }

 private:
  FormOptions form_options_;
};

}  // namespace

std::unique_ptr<Command> make_code_command(CLI::App& subcommand) { return std::make_unique<CodeCommand>(subcommand); }

}  // namespace karvel::cli
