#pragma once
// The options every subcommand shares: where the form starts and what is
// changed in it. Applied in this order: the start form (the demonstration
// ticket, or the bare slot limits with --blank), --layout, --stock (its
// resolution, width and length typed in), --calibration-ticket, every
// --set in order, every --graphic in order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"
#include "form/form.h"
#include "pass/paint_pass.h"
#include "stock/stock.h"

namespace CLI {
class App;
}

namespace karvel::cli {

struct FormOptions {
  bool blank = false;
  bool connected = false;
  std::string layout;
  std::vector<std::string> sets;
  std::vector<std::string> graphics;
  std::string stock;  // a stock's name (stock/stock_library.h)
  bool calibration_ticket = false;
  // A graphic file of this size or more is read only as far as its header:
  // for `send`, whose bytes of it go to the printer from the file itself
  // and are read nowhere else (a job this large is never kept in the log).
  std::uint64_t graphics_sent_from_file = UINT64_MAX;
};

void add_form_options(CLI::App& command, FormOptions& options);

// The keep-clear areas of --stock's stock; none without one.
Result<std::vector<stock::KeepClearArea>> keep_clear_areas(const FormOptions& options);

// The form, or the Error of a malformed option or an unreadable file;
// checks every option before it changes the form.
Result<Form> build_form(const FormOptions& options);

// The same from a settings file's bytes (empty: the start-up form) and
// --set assignments, for a form that comes over the network; a copies
// value that makes no ticket or more than a job holds is refused
// (copies_fault in merge/field_target.h).
Result<Form> build_form_from_settings(std::string_view settings, const std::vector<std::string>& sets);

// An Error when `copies` makes no copy ("-1", "abc", "", "0x10") or asks
// for more copies than one pass makes, so that no job or code is written
// empty or cut short.
Result<void> require_copies_within_cap(const Form& form);

// A job the pass cut at 1 GiB is never written or sent as if it were
// whole: the error says how many copies it left out.
Result<void> require_whole_job(const PaintResult& pass);

// The paint pass as the window would run it, with the socket connected or
// not as --connected says, and its field writes applied to the form.
PaintResult run_pass(Form& form, const FormOptions& options);

}  // namespace karvel::cli
