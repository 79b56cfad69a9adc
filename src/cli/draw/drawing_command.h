#pragma once
// A command of karvel-draw: it adds its own options to its subcommand,
// checks them before the form is built, and draws from the finished pass.

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "error/result.h"
#include "form/form.h"
#include "pass/paint_pass.h"

namespace CLI {
class App;
}

namespace karvel::cli {

class DrawingCommand {
 public:
  virtual ~DrawingCommand() = default;
  // An Error for a malformed option; nothing has run yet.
  virtual Result<void> check_options() { return {}; }
  // A command that needs no form (it draws bytes of its own) runs here and
  // returns its exit status; nullopt goes on to build the form and run().
  virtual std::optional<int> run_without_form() { return std::nullopt; }
  // Draws: the exit status, or the Error it failed with.
  virtual Result<int> run(Form& form, const PaintResult& pass) = 0;
};

// Adds the command's options to `command` and returns the command, bound to them.
using MakeDrawingCommand = std::unique_ptr<DrawingCommand> (*)(CLI::App& command);

struct DrawingRegistration {
  std::string_view name;  // a name from drawing_command_names
  MakeDrawingCommand make;
};

std::span<const DrawingRegistration> drawing_registry();

}  // namespace karvel::cli
