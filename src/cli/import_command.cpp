/*
 * Runs `karvel import`: it checks --dpi and --size before any input is read, imports the chosen
 * ticket, and builds a Form from the imported snapshot. It then compares that form's printed
 * output with the job's and writes the settings file. Omissions, inferred serials, any difference
 * and a ready `karvel job` command line go to standard error, and standard output gets the JSON
 * mapping, the settings text, or nothing. The exit status is 1 whenever the form does not stand
 * for the ticket whole.
 */
#include "cli/import_command.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "cli/render_command.h"
#include "files/form_snapshot.h"
#include "files/settings_file.h"
#include "form/form.h"
#include "import/job_import.h"
#include "import/printed_match.h"
#include "render/printer_model.h"
#include "render/ticket_size.h"

namespace karvel::cli {
namespace {

// The shell word for a --set argument.
std::string quoted(const std::string& text) {
  // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// ordered_json keeps keys in the order they are pushed, so the output reads in this order. Each
// source's slot indexes both result.form_slots and result.graphics.
nlohmann::ordered_json mapping_json(const import::ImportResult& result, const std::optional<import::PrintedDifference>& difference) {
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  for (const import::SlotSource& source : result.sources) {
    const FieldSlot& slot = result.form_slots[static_cast<std::size_t>(source.slot)];
    slots.push_back({{"slot", source.slot},
                     {"begin", source.begin},
                     {"end", source.end},
                     {"font", slot.font},
                     {"row", slot.row.value()},
                     {"column", slot.column.value()},
                     {"height", slot.height},
                     {"width", slot.width},
                     {"sd", slot.sd},
                     {"rot", slot.rot},
                     {"msg", slot.msg},
                     {"inc", slot.inc},
                     {"graphic_bytes", result.graphics[static_cast<std::size_t>(source.slot)].size()}});
  }
  nlohmann::ordered_json serials = nlohmann::ordered_json::array();
  for (const import::InferredSerial& s : result.serials) {
    serials.push_back({{"slot", s.slot}, {"first", s.first}, {"increment", s.step}});
  }
  nlohmann::ordered_json set = nlohmann::ordered_json::array();
  for (const auto& [name, value] : result.assignments()) set.push_back(name + "=" + value);
  nlohmann::ordered_json omissions = nlohmann::ordered_json::array();
  for (const import::Omission& o : result.omissions) omissions.push_back({{"offset", o.offset}, {"reason", o.reason}});
  // The ticket is shown from 1, as --ticket takes it; prints_the_same is true only when
  // printed_difference found nothing.
  return {{"ticket", result.ticket + 1},
          {"tickets", result.tickets_in_job},
          {"job_read_whole", result.job_read_whole},
          {"ticket_read_whole", result.ticket_whole},
          {"ticket_begin", result.ticket_begin},
          {"ticket_end", result.ticket_end},
          {"copies", result.copies},
          {"dpi", result.dpi},
          {"tlength", result.tlength},
          {"twidth", result.twidth},
          {"slots", slots},
          {"serials", serials},
          {"set", set},
          {"omissions", omissions},
          {"omissions_not_listed", result.omissions_not_listed},
          {"prints_the_same", !difference.has_value()}};
}

}  // namespace

// CLI::PositiveNumber keeps --ticket at 1 or more, so run_import's ticket - 1 cannot go below
// zero.
void add_import_options(CLI::App& import, ImportCommandOptions& options) {
  import.add_option("JOB", options.job, "The job's bytes: a file, or - for standard input (the default)");
  import.add_option("-o,--output", options.output, "Settings file to write (default: standard output)")
      ->option_text("SETTINGS.txt");
  import.add_option("--ticket", options.ticket, "The ticket to import, from 1; the tickets after it that differ only "
                                                "in evenly advancing numbers become its copies")
      ->option_text("K")
      ->check(CLI::PositiveNumber);
  import.add_flag("--json", options.json,
                  "Print the mapping as JSON instead: each slot with the job's bytes it came from, the serials, "
                  "the --set assignments and what was not imported");
  import.add_option("--dpi", options.dpi, "Resolution of the imported form: 200 (203 dpi, the default) or 300 (305)")
      ->option_text("200|300");
  import.add_option("--size", options.size, "Ticket size of the imported form in inches, length x width (default 6.0x3.25)")
      ->option_text("LxW");
}

int run_import(const ImportCommandOptions& options) {
  // Options are checked before the job is read, so a bad option never consumes standard input.
  if (options.dpi != "200" && options.dpi != "300") {
    throw CliError("--dpi '" + options.dpi + "' is not a resolution of the printer: 200 or 300");
  }
  const auto size = render::parse_ticket_size(options.size);
  if (!size) throw CliError("malformed --size '" + options.size + "': expected LENGTHxWIDTH in inches, such as 6.0x3.25");
  // The geometry is used only to compare what the form prints with what the job prints.
  render::TicketGeometry geometry{render::PrinterModel::dots_per_inch(options.dpi), size->length_inches,
                                  size->width_inches};
  if (auto beyond = render::size_beyond_printer(geometry)) throw CliError("--size: " + *beyond);

  const std::string job = read_job_input(options.job);
  import::ImportOptions wanted;
  wanted.dpi = options.dpi;
  // The importer gets length and width as typed, split at the 'x': "6.0x3.25" gives "6.0" and
  // "3.25".
  const std::size_t x = options.size.find('x');
  wanted.tlength = options.size.substr(0, x);
  wanted.twidth = options.size.substr(x + 1);
  wanted.ticket = static_cast<std::size_t>(options.ticket - 1);
  const import::ImportResult result = import::import_job(job, wanted);
  // The ticket count is known only after the import, so this check follows import_job; nothing has
  // been written yet.
  if (wanted.ticket >= result.tickets_in_job) {
    throw CliError("the job has no ticket " + std::to_string(options.ticket) + " (it holds " +
                   std::to_string(result.tickets_in_job) + "): nothing written");
  }

  Form form;
  // The snapshot of a default Form is the base the imported values are laid over, so settings the
  // import does not touch keep their start-up values.
  restore_snapshot(form, import::imported_snapshot(result, take_snapshot(form)));
  const auto difference = import::printed_difference(job, result, form, geometry);

  const std::string settings = settings_text(form);
  // With -o the settings go to the file and standard output gets only the JSON, when --json is
  // given.
  if (!options.output.empty()) {
    stop_on_error(write_file(options.output, settings, "settings file"));
  }
  for (const import::Omission& o : result.omissions) {
    std::fprintf(stderr, "karvel: byte %zu: %s\n", o.offset, o.reason.c_str());
  }
  for (const import::InferredSerial& s : result.serials) {
    std::fprintf(stderr, "karvel: slot %d: inferred a serial number from %s, increment %lld\n", s.slot, s.first.c_str(),
                 s.step);
  }
  if (difference) std::fprintf(stderr, "karvel: %s\n", difference->message.c_str());
  // Without -o the command names SETTINGS.txt as a placeholder for wherever the user saves
  // standard output.
  std::string rebuild = "karvel: rebuild the job with: karvel job --layout " +
                        (options.output.empty() ? std::string("SETTINGS.txt") : quoted(options.output));
  for (const auto& [name, value] : result.assignments()) rebuild += " --set " + quoted(name + "=" + value);
  std::fprintf(stderr, "%s\n", rebuild.c_str());

  std::string out;
  if (options.json) {
    out = mapping_json(result, difference).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  } else if (options.output.empty()) {
    out = settings;
  }
  // Checking fwrite and fflush turns a closed pipe or full disk into an error instead of a silent
  // short output.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    throw CliError("cannot write to standard output");
  }
  // Example: ticket index 0 with 3 copies in a 5-ticket job covers tickets 1 to 3 only, so 0 + 3 <
  // 5 and the import is partial.
  const bool left_out = result.ticket + static_cast<std::size_t>(result.copies) < result.tickets_in_job;
  // A ticket the printer would never print is not the ticket the form prints.
  return difference || left_out || result.ticket_unclosed || !result.ticket_whole ? 1 : 0;
}


namespace {

// The parser writes option values straight into options_, so they are in place before run() is
// called.
class ImportCommand final : public Command {
 public:
  explicit ImportCommand(CLI::App& import) { add_import_options(import, options_); }

  Result<int> run() override { return run_import(options_); }

 private:
  ImportCommandOptions options_;
};

}  // namespace

std::unique_ptr<Command> make_import_command(CLI::App& subcommand) {
  return std::make_unique<ImportCommand>(subcommand);
}

}  // namespace karvel::cli
