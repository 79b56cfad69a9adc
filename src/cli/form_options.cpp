/*
 * Registers the form-building options on a subcommand and turns them into a Form. build_form reads
 * the layout file, then build_form_from parses every --set, reads every --graphic file and finds
 * the stock before it creates the form, so a bad option fails with nothing changed. The form then
 * starts from the blank limits or the startup defaults and gets, in order, the layout, the stock,
 * the calibration form when asked for, the assignments and last the graphics. run_pass paints the
 * form and applies the pass's writes to it; the two require functions turn copy counts into
 * Errors.
 */
#include "cli/form_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>

#include "cli/field_assignment.h"
#include "cli/file_bytes.h"
#include "cli/graphic_files.h"
#include "files/graphic_import.h"
#include "files/settings_file.h"
#include "form/startup_defaults.h"
#include "form/val.h"
#include "calibration/calibration_ticket.h"
#include "stock/stock_library.h"

namespace karvel::cli {

// CLI11 stores parsed values through references into `options`, so it must outlive the parsing of
// `command`.
void add_form_options(CLI::App& command, FormOptions& options) {
  command.add_flag("--blank", options.blank,
                   "Start from the empty design-time form (slot limits only) instead of the demonstration ticket");
  command.add_option("--layout", options.layout, "Start from this settings file, restored as 'restore' does")
      ->option_text("FILE");
  // take_all keeps the value of every --set occurrence in order; allow_extra_args(false) limits
  // each occurrence to one NAME=VALUE.
  command
      .add_option("--set", options.sets,
                  "Type VALUE into a control and leave it (repeatable, applied in order). NAME is row[i], "
                  "column[i], font[i], height[i], width[i], sd[i], rot[i], msg[i], inc[i] with slot i from 0 to "
                  "18, or dpi, twidth, tlength, copies, encoding, ip_address")
      ->option_text("NAME=VALUE")
      ->take_all()
      ->allow_extra_args(false);
  // Each --graphic occurrence takes exactly one SLOT=FILE.
  command
      .add_option("--graphic", options.graphics,
                  "Load an image file into a slot as 'get graphics' does (repeatable, after every --set)")
      ->option_text("SLOT=FILE")
      ->allow_extra_args(false);
  command.add_option("--stock", options.stock,
                     "Type this stock's resolution, width and length in (after --layout, before every --set); "
                     "'karvel stocks' lists them")
      ->option_text("NAME");
  command.add_flag("--calibration-ticket", options.calibration_ticket,
                   "Print the calibration ticket instead of the form: rulers with a mark every 10 dots along the top "
                   "and left edges and a cross at column 100, row 100, at the form's size (no printer offset)");
  command.add_flag("--connected", options.connected, "Paint as if the printer socket were connected");
}

namespace {

// Loads the whole stock library on each call; keep_clear_areas and build_form_from each call it,
// so one run may load it twice.
Result<stock::Stock> chosen_stock(const std::string& name) {
  const stock::StockLibrary library = stock::load_stock_library();
  std::optional<stock::Stock> found = stock::find_stock(library, name);
  if (!found) return Error{ErrorKind::bad_value, "no stock named '" + name + "': 'karvel stocks' lists them"};
  return *found;
}

}  // namespace

// An empty list when no --stock is given; an Error when the named stock is not in the library.
Result<std::vector<stock::KeepClearArea>> keep_clear_areas(const FormOptions& options) {
  if (options.stock.empty()) return std::vector<stock::KeepClearArea>{};
  Result<stock::Stock> chosen = chosen_stock(options.stock);
  if (!chosen) return chosen.error();
  return chosen->keep_clear;
}

namespace {

// The file read with room to spare for the slot's command header, so the
// bytes read become the command without a copy; the file stays open for
// `send` (graphic_files.h).
struct GraphicLoad {
  // Checked in parse_graphic to lie within 0 to Form::slot_count - 1.
  int slot;
  OpenedFile file;
  // Made absolute from the working directory at parse time, before the form is built.
  std::string path;
};

// Rejects text with no '=', an empty slot ("=a.png") or an empty file ("3="); "03=a.png" is slot
// 3, and "-1=a.png" parses but fails the range check.
Result<GraphicLoad> parse_graphic(const std::string& text, std::uint64_t sent_from_file) {
  std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
    return Error{ErrorKind::bad_value, "malformed --graphic '" + text + "': expected SLOT=FILE"};
  }
  std::string_view index(text.data(), equals);
  int slot = -1;
  auto [ptr, ec] = std::from_chars(index.data(), index.data() + index.size(), slot);
  if (ec != std::errc() || ptr != index.data() + index.size() || slot < 0 || slot >= Form::slot_count) {
    return Error{ErrorKind::bad_value, "slot index out of range in --graphic '" + text + "': slots are 0 to 18"};
  }
  std::string file = text.substr(equals + 1);
  // No header is longer than the one for the largest file taken.
  const std::size_t room = graphic_header_size(static_cast<std::size_t>(graphic_file_cap));
  Result<OpenedFile> opened = read_file_kept_open(file, "graphic file", graphic_file_cap, room, sent_from_file);
  if (!opened) return opened.error();
  return GraphicLoad{slot, std::move(opened).value(), std::filesystem::absolute(file).string()};
}

// Declared ahead so that build_form and build_form_from_settings, which come before its
// definition, can call it.
Result<Form> build_form_from(const FormOptions& options, std::optional<std::string_view> layout);

}  // namespace

Result<Form> build_form(const FormOptions& options) {
  // Everything is parsed and read first, so a bad option changes nothing.
  if (options.layout.empty()) return build_form_from(options, std::nullopt);
  // The layout is read before any other option is parsed; a missing or oversized file ends the
  // build here.
  Result<std::string> layout = read_file(options.layout, "layout file", settings_file_cap);
  if (!layout) return layout.error();
  return build_form_from(options, std::string_view(*layout));
}

// An empty settings string restores no layout, so the form starts from the startup defaults with
// only the given sets applied.
Result<Form> build_form_from_settings(std::string_view settings, const std::vector<std::string>& sets) {
  FormOptions options;
  options.sets = sets;
  Result<Form> form =
      build_form_from(options, settings.empty() ? std::nullopt : std::optional<std::string_view>(settings));
  if (!form) return form;
  // A form from outside makes tickets, as the command line's does.
  if (std::optional<std::string> fault = copies_fault(form->setting(Setting::copies))) {
    return Error{ErrorKind::bad_value, *fault};
  }
  return form;
}

namespace {

Result<Form> build_form_from(const FormOptions& options, std::optional<std::string_view> layout) {
  std::vector<FieldAssignment> assignments;
  for (const std::string& set : options.sets) {
    Result<FieldAssignment> assignment = parse_assignment(set);
    if (!assignment) return assignment.error();
    assignments.push_back(std::move(assignment).value());
  }
  std::vector<GraphicLoad> loads;
  for (const std::string& graphic : options.graphics) {
    Result<GraphicLoad> load = parse_graphic(graphic, options.graphics_sent_from_file);
    if (!load) return load.error();
    loads.push_back(std::move(load).value());
  }
  std::optional<stock::Stock> chosen;
  if (!options.stock.empty()) {
    Result<stock::Stock> found = chosen_stock(options.stock);
    if (!found) return found.error();
    chosen = std::move(found).value();
  }

  Form form;
  if (options.blank) {
    form.skip = 1;
    apply_startup_limits(form);
    form.skip = 0;
  } else {
    apply_startup_defaults(form);
  }
  if (layout) restore_settings(form, *layout);
  if (chosen) stock::apply_stock(form, *chosen);
  // The calibration form replaces the whole form, keeping only its dpi, tlength and twidth, so the
  // layout and stock matter here only through those three; the --set and --graphic options still
  // apply afterward.
  if (options.calibration_ticket) {
    form = calibration::calibration_form(form.setting(Setting::dpi), form.setting(Setting::tlength),
                                         form.setting(Setting::twidth));
  }
  for (const FieldAssignment& assignment : assignments) apply(form, assignment);
  for (GraphicLoad& load : loads) {
    // The slot is cleared first so that the import starts from an empty graphic.
    clear_graphic(form, load.slot);
    const std::size_t file_size = load.file.bytes.size;
    import_graphic_in_place(form, load.slot, std::move(load.file.bytes), load.path);
    GraphicBytes& command = form.graphics.at(static_cast<std::size_t>(load.slot));
    // The tie is made only for files of at least send_from_file_size bytes, and only when the
    // command's last file_size bytes can hold the file's bytes; a smaller file is kept in the
    // command alone.
    if (file_size >= send_from_file_size && command.size() >= file_size) {
      const std::string_view in_form = command.view().substr(command.size() - file_size);
      command.tie(tie_graphic_file(std::move(load.file.file), load.file.opened, load.path, in_form));
    }
  }
  // The file's bytes live on in the slot's graphic command, which is what
  // the pass reads; the tool keeps no second copy as the file's data.
  return form;
}

}  // namespace

// Checks the form's copies setting before the pass runs, so a fault there stops the command with
// nothing written.
Result<void> require_copies_within_cap(const Form& form) {
  if (std::optional<std::string> fault = copies_fault(form.setting(Setting::copies))) {
    return Error{ErrorKind::bad_value, *fault + ": nothing written"};
  }
  return {};
}

// With 3 copies left out the message ends "3 copies left out, nothing written", as a too_large
// Error.
Result<void> require_whole_job(const PaintResult& pass) {
  if (pass.copies_left_out == 0) return {};
  return Error{ErrorKind::too_large, "the print text would pass 1 GiB: " + std::to_string(pass.copies_left_out) +
                                         " copies left out, nothing written"};
}

// The socket state comes from --connected and the form's ip_address; the pass's writes go back
// into the form before the result is returned.
PaintResult run_pass(Form& form, const FormOptions& options) {
  PaintResult result = paint_pass(form, SocketState{options.connected, form.setting(Setting::ip_address)});
  apply_writes(form, result.writes);
  return result;
}

}  // namespace karvel::cli
