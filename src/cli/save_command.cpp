// `karvel save -o FILE`: the settings file of the resulting form.

#include <CLI/CLI.hpp>
#include <string>

#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "cli/form_options.h"
#include "files/settings_file.h"

namespace karvel::cli {

namespace {

// Registers -o, which CLI11 requires, beside the shared form options. On run it writes the
// settings text of the form those options build to that file.
class SaveCommand final : public Command {
 public:
  explicit SaveCommand(CLI::App& save) {
    save.add_option("-o,--output", output_, "Settings file to write")->required()->option_text("FILE");
    add_form_options(save, form_options_);
  }

  Result<int> run() override {
    Form form = build_form(form_options_);
    // A failed write ends the command with the write's own error, and nothing is written in its
    // place.
    if (Result<void> written = write_file(output_, settings_text(form), "settings file"); !written) {
      return written.error();
    }
    return 0;
  }

 private:
  FormOptions form_options_;
  std::string output_;
};

}  // namespace

std::unique_ptr<Command> make_save_command(CLI::App& subcommand) { return std::make_unique<SaveCommand>(subcommand); }

}  // namespace karvel::cli
