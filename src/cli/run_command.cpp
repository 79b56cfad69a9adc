/*
 * Implements `karvel run` and its subcommands, start, resume, status, list, report, stop and
 * resolve, over a ledger file. run_command registers every subcommand against one shared
 * RunOptions, parses, and hands off to the handler of the subcommand that was parsed. Start and
 * resume build the tickets from the form and data options, take the run's coordinator lock beside
 * the ledger and pass control to coordinate_run. coordinate_run turns each printer name into a
 * delivery and drives run::coordinate until the run ends, stops or stalls. The other subcommands
 * only read or update the ledger and write text or JSON to standard output.
 */
#include "cli/run_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/cli_error.h"
#include "cli/form_options.h"
#include "cli/merge_commands.h"
#include "cli/parse_command_line.h"
#include "cli/printer_address.h"
#include "cli/run_command_name.h"
#include "form/copies.h"
#include "run/block_log.h"
#include "run/ledger.h"
#include "run/run_status.h"
#include "run/tickets.h"

namespace karvel::cli {

namespace {

// What the operator asked for that the run cannot do: said on one line,
// exit status 2, as every error of the command line ends.
Error refused(std::string message) { return Error{ErrorKind::bad_value, std::move(message)}; }


namespace fs = std::filesystem;
using nlohmann::json;

// Each subcommand registers only the fields it uses, so the others keep the defaults given here.
// printed, not_printed and voided hold resolve's range text, which is not parsed yet.
struct RunOptions {
  std::string name;
  FormOptions form;
  DataOptions data;
  std::vector<std::string> printers;
  std::vector<std::string> queues;
  std::uint64_t block = 0;  // 0: chosen from the run
  // Shown as "(3)" in the help text; start_run refuses any value below 1.
  int max_failures = 3;
  // Converted to milliseconds in delivery_for with truncation: 2.5 gives 2500 ms, and 0.0004 gives
  // 0.
  double stall_seconds = 30;
  // When empty, SendOptions.wait_close is left at its own default.
  std::optional<double> wait_close_seconds;
  double queue_wait_seconds = 60;
  // Empty means Ledger::default_path(); see ledger_path.
  std::string ledger;
  bool json = false;
  std::string printed, not_printed, voided;
};

Result<fs::path> ledger_path(const RunOptions& o) {
  // rfind with position 0 is a starts-with test; it only matches at the front of the text.
  if (o.ledger.rfind("postgresql://", 0) == 0 || o.ledger.rfind("postgres://", 0) == 0) {
    return refused("a PostgreSQL ledger is not built into this tool; give a file or leave --ledger out");
  }
  return o.ledger.empty() ? run::Ledger::default_path() : fs::path(o.ledger);
}

// The ledger and where it lies: the coordinators' locks sit beside it.
struct OpenLedger {
  // Kept beside the ledger because coordinator_running, CoordinatorLock and status_json all take
  // the ledger's path to find the locks.
  fs::path path;
  std::unique_ptr<run::Ledger> ledger;
};

// The path is resolved first, so a refused URL never reaches Ledger::open. An error from either
// step is passed on unchanged.
Result<OpenLedger> open_ledger(const RunOptions& o) {
  Result<fs::path> path = ledger_path(o);
  if (!path) return path.error();
  Result<std::unique_ptr<run::Ledger>> ledger = run::Ledger::open(*path);
  if (!ledger) return ledger.error();
  return OpenLedger{*path, std::move(*ledger)};
}

using run::coordinator_running;
using run::summary_json;
using run::utc_text;

// ---- the tickets, made from the run's inputs ----

json inputs_of(const RunOptions& o) {
  // The error_code overload keeps a failing current_path from throwing; the cwd is then empty, and
  // remake_tickets skips the folder change.
  std::error_code error;
  // Stored as the run's spec.inputs. remake_tickets reads back exactly these keys, so a key added
  // here has to be read there too, or a resumed run would be built without it.
  return json{{"cwd", fs::current_path(error).string()},
              {"blank", o.form.blank},
              {"layout", o.form.layout},
              {"sets", o.form.sets},
              {"graphics", o.form.graphics},
              {"data", o.data.file},
              {"sheet", o.data.sheet},
              {"query", o.data.query},
              {"records", o.data.records}};
}

// Holds the Form built from the options together with the ticket source made for it, so the two
// are moved out as one.
struct MadeRun {
  std::unique_ptr<Form> form;
  std::unique_ptr<run::TicketSource> tickets;
};

// Builds tickets one of two ways. With a data file, there is one ticket per merged record, in the
// order for_each_record visits them, each carrying record.print_info. Without one, there are
// copies of the form, as many as the copies setting after the cap check.
Result<MadeRun> make_tickets(const FormOptions& form_options, const DataOptions& data) {
  Result<Form> form = build_form(form_options);
  if (!form) return form.error();
  MadeRun made;
  made.form = std::make_unique<Form>(std::move(*form));
  if (!data.file.empty()) {
    // The data options are checked before any record is read; the returned range limits which
    // records for_each_record visits.
    const Result<RecordRange> range = check_data_options(data);
    if (!range) return range.error();
    auto tickets = std::make_unique<run::MadeTickets>();
    const Result<void> read =
        for_each_record(*made.form, form_options, data, *range,
                        [&tickets](const MergedRecord& record) { tickets->add_text(record.print_info); });
    if (!read) return read.error();
    made.tickets = std::move(tickets);
  } else {
    // The cap is checked before copy_tickets, so an oversized copies setting becomes an Error
    // rather than a ticket source.
    if (Result<void> within = require_copies_within_cap(*made.form); !within) return within.error();
    made.tickets = run::copy_tickets(*made.form, copy_count(made.form->setting(Setting::copies)));
  }
  return made;
}

// The run's tickets again, from the inputs it was started with, in the
// folder it was started in; refused when they are no longer the same.
Result<MadeRun> remake_tickets(const run::RunInfo& info) {
  // Parsed with no callback and exceptions off, so text that is not JSON gives a discarded value
  // that is tested on the next line, rather than a throw.
  const json inputs = json::parse(info.spec.inputs, nullptr, false);
  if (inputs.is_discarded()) return refused("run " + info.spec.name + ": its inputs in the ledger cannot be read");
  FormOptions form;
  DataOptions data;
  // value() returns the given default when a key is absent, so a stored inputs object lacking a
  // key reads as that option left unset.
  form.blank = inputs.value("blank", false);
  form.layout = inputs.value("layout", std::string());
  form.sets = inputs.value("sets", std::vector<std::string>{});
  form.graphics = inputs.value("graphics", std::vector<std::string>{});
  data.file = inputs.value("data", std::string());
  data.records = inputs.value("records", std::string());
  data.sheet = inputs.value("sheet", std::string());
  data.query = inputs.value("query", std::string());
  const std::string cwd = inputs.value("cwd", std::string());
  // chdir changes the whole process's current folder, so the relative form, graphics and data
  // paths in the inputs resolve as they did when the run started.
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
    return refused("run " + info.spec.name + ": cannot go back to the folder it was started in, " + cwd);
  }
  Result<MadeRun> made = make_tickets(form, data);
  if (!made) return made.error();
  // Either a different ticket count or a different fingerprint refuses the resume before any
  // destination is built, so nothing is sent from changed inputs.
  if (made->tickets->count() != info.spec.tickets || run::fingerprint(*made->tickets) != info.spec.fingerprint) {
    return refused("run " + info.spec.name +
                   ": its form or data no longer make the tickets it was started with (a file changed); nothing sent");
  }
  return made;
}

// ---- printers ----

Result<std::vector<std::string>> printer_names(const RunOptions& o) {
  // --printer addresses come first, normalised through endpoint_text, then queues prefixed
  // "queue:". The first bad address stops with its error. These strings go into the run's spec and
  // are later read back by delivery_for.
  std::vector<std::string> names;
  for (const std::string& p : o.printers) {
    const Result<PrinterAddress> address = parse_printer_address(p);
    if (!address) return address.error();
    names.push_back(rawsend::endpoint_text({address->host, address->port}));
  }
  for (const std::string& q : o.queues) names.push_back("queue:" + q);
  return names;
}

Result<run::Deliver> delivery_for(const std::string& name, const RunOptions& o, const QueueDelivery& queues) {
  // The prefix written by printer_names; substr(6) strips exactly the six characters of "queue:".
  if (name.rfind("queue:", 0) == 0) {
    // With no spooler built in, a stored queue still gets a Deliver, one that reports each block
    // as not_sent with a message. A run whose stored printers name queues can therefore still be
    // resumed on its other printers.
    if (!queues) {
      return run::Deliver([](const run::BlockJob&) {
        return run::DeliveryOutcome{false, 0, "this tool prints through no spooler", JobOutcome::not_sent};
      });
    }
    return queues(name.substr(6), o.queue_wait_seconds);
  }
  // Any name without the queue prefix is parsed again as a numeric address. These are the
  // endpoint_text strings printer_names stored.
  const Result<PrinterAddress> address = parse_printer_address(name);
  if (!address) return address.error();
  rawsend::SendOptions options;
  options.stall_timeout = std::chrono::milliseconds(static_cast<long long>(o.stall_seconds * 1000));
  if (o.wait_close_seconds) {
    options.wait_close = std::chrono::milliseconds(static_cast<long long>(*o.wait_close_seconds * 1000));
  }
  return run::raw_port_delivery({address->host, address->port}, options);
}

// ---- status ----

std::string summary_text(const run::RunSummary& s, bool running) {
  // The first line carries the name, the ticket count, the block size and the state. "running"
  // replaces the stored state when the caller found a live coordinator.
  std::string text = "run " + s.run.spec.name + ": " + std::to_string(s.run.spec.tickets) + " tickets in blocks of " +
                     std::to_string(s.run.spec.block_size) + ", " + (running ? "running" : s.run.state) +
                     (s.run.stop_requested ? ", stop asked" : "") + "\n";
  for (run::TicketState state : run::all_states) {
    // The label is left-aligned in 13 columns, so the counts line up, e.g. "  printed:      42".
    // snprintf cuts any longer line to fit the 80-byte buffer.
    char line[80];
    std::snprintf(line, sizeof line, "  %-13s %llu\n", (std::string(run::state_words(state)) + ":").c_str(),
                  static_cast<unsigned long long>(s.count(state)));
    text += line;
  }
  if (s.reprints > 0) text += "  reprints to go: " + std::to_string(s.reprints) + "\n";
  if (!s.in_doubt.empty()) text += "  in doubt: " + run::ranges_text(s.in_doubt) + "\n";
  for (const run::PrinterRow& p : s.printers) {
    text += "printer " + p.address + ": " + std::to_string(p.blocks) + " blocks, " + std::to_string(p.tickets) +
            " tickets printed";
    if (p.dropped) text += "; dropped: " + p.reason;
    if (!p.last_outcome.empty()) text += "; last: " + p.last_outcome;
    text += "\n";
  }
  return text;
}

// `status` when everything else went well.
Result<int> write_out(const std::string& text, int status = 0) {
  // Both the write and the flush are checked, so a closed pipe or a full disk becomes write_failed
  // instead of the given status.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return Error{ErrorKind::write_failed, "standard output cannot be written"};
  }
  return status;
}

Result<int> show_status(const OpenLedger& open, const RunOptions& o) {
  // JSON comes from status_json, which takes the ledger's path as well. Text comes from the
  // ledger's summary, plus a check for a live coordinator.
  if (o.json) {
    const Result<json> status = run::status_json(*open.ledger, open.path, o.name);
    if (!status) return status.error();
    return write_out(status->dump(2) + "\n");
  }
  const Result<run::RunSummary> s = open.ledger->summary(o.name);
  if (!s) return s.error();
  return write_out(summary_text(*s, coordinator_running(open.path, o.name)));
}

// ---- the coordinator ----

std::atomic<bool> stop_signal{false};
// Only sets the atomic flag. coordinate_run passes its address as options.stop, so a signal asks
// the run to stop; it does not end the process.
extern "C" void on_stop_signal(int) { stop_signal.store(true); }

// A ticket in any of these three states makes the exit status 1. Printed and other settled states
// count as done.
bool all_printed(const run::RunSummary& s) {
  return s.count(run::TicketState::not_sent) == 0 && s.count(run::TicketState::on_its_way) == 0 &&
         s.count(run::TicketState::in_doubt) == 0;
}

Result<int> coordinate_run(run::Ledger& ledger, const RunOptions& o, run::TicketSource& tickets,
                           const QueueDelivery& queues) {
  // Destinations come from the printers stored in the ledger, not from the command line, so the
  // list resume_run just stored is the one used.
  const Result<run::RunInfo> info = ledger.run(o.name);
  if (!info) return info.error();
  std::vector<run::Destination> destinations;
  for (const std::string& name : info->spec.printers) {
    Result<run::Deliver> deliver = delivery_for(name, o, queues);
    if (!deliver) return deliver.error();
    destinations.push_back({name, std::move(*deliver)});
  }

  // Zero-initialised: empty mask and no flags. The handlers are installed before coordinating, so
  // SIGINT and SIGTERM from here on set stop_signal, and they stay installed after this returns.
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);

  // A failure of the job log only gets this message on standard error; the run goes on with the
  // ledger as its record.
  run::BlockLog block_log(o.name, [](const Error& error) {
    std::fprintf(stderr, "karvel: the job log cannot take the run's blocks (%s); the ledger has them all the same\n",
                 error.message.c_str());
  });
  // Each line the coordinator reports through the hooks is printed to standard error with the
  // "karvel: " prefix.
  const run::CoordinatorHooks hooks = block_log.hooks(
      [](std::string_view line) { std::fprintf(stderr, "karvel: %.*s\n", static_cast<int>(line.size()), line.data()); });
  run::CoordinatorOptions options;
  options.block_size = info->spec.block_size;
  options.max_failures = info->spec.max_failures;
  options.stop = &stop_signal;
  const run::CoordinatorResult result = run::coordinate(ledger, o.name, tickets, destinations, options, hooks);
  // On a ledger failure the run's state is not updated and no summary is printed; the Error ends
  // the command.
  if (result.ledger_failed) return Error{ErrorKind::write_failed, "run " + o.name + ": the ledger failed; resume it once it can be written"};
  // For the benchmark (bench/run_bench.sh): where the time went.
  if (const char* timings = std::getenv("KARVEL_RUN_TIMINGS"); timings && *timings) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    // Printed only when KARVEL_RUN_TIMINGS is set and non-empty. The durations come from
    // CoordinatorResult, cut to whole milliseconds.
    std::fprintf(stderr, "karvel: run %s timings: wall %lld ms; ledger %lld ms, job log %lld ms (all threads)\n",
                 o.name.c_str(), static_cast<long long>(duration_cast<milliseconds>(result.wall_time).count()),
                 static_cast<long long>(duration_cast<milliseconds>(result.ledger_time).count()),
                 static_cast<long long>(duration_cast<milliseconds>(result.hook_time).count()));
  }

  // A stop takes precedence: a run both stopped and left with no printer is recorded as "stopped".
  std::string state = "ended";
  if (result.stopped) state = "stopped";
  else if (result.no_printer_left) state = "stalled";
  if (Result<void> set = ledger.set_state(o.name, state); !set) return set.error();
  if (result.no_printer_left) std::fprintf(stderr, "karvel: run %s: no printer left; resume it once one is back\n", o.name.c_str());
  const Result<run::RunSummary> s = ledger.summary(o.name);
  if (!s) return s.error();
  // Exits 1 whenever all_printed is false, even though the run ended without error, e.g. when
  // tickets are left in doubt.
  return write_out(o.json ? summary_json(*s, false).dump(2) + "\n" : summary_text(*s, false), all_printed(*s) ? 0 : 1);
}

// ---- the subcommands ----

Result<int> start_run(const RunOptions& o, const QueueDelivery& queues) {
  // The checks run before anything is opened. The tickets are made before the ledger is touched,
  // so an unreadable form or a run of zero tickets never creates a run in the ledger.
  if (Result<void> named = run::check_run_name(o.name); !named) return named.error();
  if (o.printers.empty() && o.queues.empty()) return refused("run start: name the printers, --printer or --queue");
  if (!o.queues.empty() && !queues) return refused("--queue: this tool prints through no spooler");
  if (o.max_failures < 1) return refused("--max-failures must be 1 or more");
  const Result<std::vector<std::string>> printers = printer_names(o);
  if (!printers) return printers.error();
  Result<MadeRun> made = make_tickets(o.form, o.data);
  if (!made) return made.error();
  const std::uint64_t count = made->tickets->count();
  if (count == 0) return refused("run " + o.name + " has no tickets");
  Result<OpenLedger> open = open_ledger(o);
  if (!open) return open.error();
  // The lock lives until this function returns, so it covers create_run and the whole of
  // coordinate_run.
  run::CoordinatorLock lock(open->path, o.name, true);
  if (!lock.held()) return refused("run " + o.name + " is being printed by another coordinator");
  run::RunSpec spec;
  spec.name = o.name;
  spec.inputs = inputs_of(o).dump();
  spec.tickets = count;
  spec.fingerprint = run::fingerprint(*made->tickets);
  // An explicit --block wins; otherwise default_block_size picks one from the ticket count and the
  // number of printers.
  spec.block_size = o.block > 0 ? o.block : run::default_block_size(count, printers->size());
  spec.max_failures = o.max_failures;
  spec.printers = *printers;
  // The run is recorded before any ticket is sent, so a crash from here on leaves a run that
  // resume can find.
  if (Result<void> created = open->ledger->create_run(spec, run::now_ms()); !created) return created.error();
  return coordinate_run(*open->ledger, o, *made->tickets, queues);
}

// Takes the lock before touching the run's tickets, so a coordinator still printing the run is
// never disturbed.
Result<int> resume_run(const RunOptions& o, const QueueDelivery& queues) {
  Result<OpenLedger> open = open_ledger(o);
  if (!open) return open.error();
  run::Ledger& ledger = *open->ledger;
  const Result<run::RunInfo> info = ledger.run(o.name);
  if (!info) return info.error();
  run::CoordinatorLock lock(open->path, o.name, true);
  if (!lock.held()) return refused("run " + o.name + " is being printed by another coordinator");
  // Blocks a coordinator that is gone left on their way may have printed.
  const Result<std::uint64_t> left = ledger.settle_on_its_way(o.name, run::now_ms());
  if (!left) return left.error();
  if (*left > 0) {
    std::fprintf(stderr, "karvel: run %s: %llu tickets were on their way when its coordinator ended: in doubt\n",
                 o.name.c_str(), static_cast<unsigned long long>(*left));
  }
  std::vector<std::string> printers = info->spec.printers;
  // Printers named on the command line replace the stored list entirely; otherwise the run keeps
  // its own.
  if (!o.printers.empty() || !o.queues.empty()) {
    Result<std::vector<std::string>> named = printer_names(o);
    if (!named) return named.error();
    printers = std::move(*named);
  }
  if (Result<void> set = ledger.set_printers(o.name, printers); !set) return set.error();
  // Passing false clears a stop recorded by `run stop`, so the resumed run goes on starting
  // blocks.
  if (Result<void> asked = ledger.request_stop(o.name, false); !asked) return asked.error();
  if (Result<void> started = ledger.set_state(o.name, "started"); !started) return started.error();
  // The tickets are rebuilt from the stored inputs and checked against the stored count and
  // fingerprint before coordinating.
  Result<MadeRun> made = remake_tickets(*info);
  if (!made) return made.error();
  return coordinate_run(ledger, o, *made->tickets, queues);
}

// Text output is one tab-separated line per run: name, ticket count, printed, in doubt, and state,
// or "running" when a coordinator holds the run.
Result<int> list_runs(const RunOptions& o) {
  Result<OpenLedger> open = open_ledger(o);
  if (!open) return open.error();
  if (o.json) {
    const Result<json> all = run::all_status_json(*open->ledger, open->path);
    if (!all) return all.error();
    return write_out(all->dump(2) + "\n");
  }
  const Result<std::vector<run::RunInfo>> runs = open->ledger->runs();
  if (!runs) return runs.error();
  std::string text;
  for (const run::RunInfo& info : *runs) {
    const Result<run::RunSummary> summary = open->ledger->summary(info.spec.name);
    if (!summary) return summary.error();
    const run::RunSummary& s = *summary;
    const bool running = coordinator_running(open->path, info.spec.name);
    text += info.spec.name + "\t" + std::to_string(info.spec.tickets) + " tickets\t" +
            std::to_string(s.count(run::TicketState::printed)) + " printed\t" +
            std::to_string(s.count(run::TicketState::in_doubt)) + " in doubt\t" + (running ? "running" : info.state) + "\n";
  }
  return write_out(text);
}

// Writes every ticket number with its state, printer, block and time, as CSV with a header line or
// as a JSON array.
Result<int> report_run(const RunOptions& o) {
  Result<OpenLedger> open = open_ledger(o);
  if (!open) return open.error();
  const Result<run::RunSummary> summary = open->ledger->summary(o.name);
  if (!summary) return summary.error();
  const run::RunSummary& s = *summary;
  const Result<std::vector<run::BlockRow>> blocks = open->ledger->blocks(o.name);
  if (!blocks) return blocks.error();
  const std::vector<run::BlockRow>& rows = *blocks;
  auto printer_name = [&s](int index) -> std::string {
    for (const run::PrinterRow& p : s.printers) {
      if (p.index == index) return p.address;
    }
    return "";
  };
  // Every number in order, a line for each row it is in: a void ticket and
  // its reprint are two.
  std::vector<std::pair<std::uint64_t, const run::BlockRow*>> lines;
  for (const run::BlockRow& row : rows) {
    // Ranges are inclusive: a row covering 5..7 adds the lines for 5, 6 and 7.
    for (std::uint64_t n = row.range.first; n <= row.range.last; ++n) lines.emplace_back(n, &row);
  }
  // stable_sort keeps rows with the same number in the order blocks() returned them, so a void
  // ticket and its reprint stay in that order.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  json all = json::array();
  if (!o.json) out = "ticket,state,printer,block,time,reprint,note\n";
  for (const auto& [n, row] : lines) {
    // A ticket never sent has no printer or block. The CSV still gives a time, while the JSON
    // leaves printer, block and time out.
    const bool went = row->state != run::TicketState::not_sent;
    const std::string printer = went ? printer_name(row->printer) : "";
    const std::string block = went ? std::to_string(row->id) : "";
    // The end time is preferred; the start time is used while ended_ms is 0.
    const std::string time = utc_text(row->ended_ms > 0 ? row->ended_ms : row->started_ms);
    if (o.json) {
      json line{{"ticket", n}, {"state", std::string(run::state_key(row->state))}, {"reprint", row->reprint}};
      if (went) {
        line["printer"] = printer;
        line["block"] = row->id;
        line["time"] = time;
      }
      if (!row->note.empty()) line["note"] = row->note;
      all.push_back(std::move(line));
      continue;
    }
    std::string note = row->note;
    // Double quotes become single quotes, so the quoted note field stays one CSV field.
    for (char& c : note) {
      if (c == '"') c = '\'';
    }
    out += std::to_string(n) + "," + std::string(run::state_key(row->state)) + "," + printer + "," + block + "," +
           time + "," + (row->reprint ? "yes" : "no") + ",\"" + note + "\"\n";
  }
  return write_out(o.json ? all.dump(1) + "\n" : out);
}

// Only records the request in the ledger and returns 0 at once. It does not wait for the blocks
// under way, and it takes no coordinator lock.
Result<int> stop_run(const RunOptions& o) {
  Result<OpenLedger> open = open_ledger(o);
  if (!open) return open.error();
  if (Result<void> asked = open->ledger->request_stop(o.name, true); !asked) return asked.error();
  std::fprintf(stderr, "karvel: run %s: no new block starts; the blocks under way finish\n", o.name.c_str());
  return 0;
}

Result<int> resolve_run(const RunOptions& o) {
  run::Resolution r;
  // Each pair links an option's text to the Resolution field it fills; the first text that does
  // not parse stops with its error.
  for (auto [text, ranges] : {std::pair{&o.printed, &r.printed}, std::pair{&o.not_printed, &r.not_printed},
                              std::pair{&o.voided, &r.voided}}) {
    Result<std::vector<run::TicketRange>> parsed = run::parse_ranges(*text);
    if (!parsed) return parsed.error();
    *ranges = std::move(*parsed);
  }
  // At least one of the three lists must be non-empty before the ledger is opened.
  if (r.printed.empty() && r.not_printed.empty() && r.voided.empty()) {
    return refused("run resolve: say what was found, --printed, --not-printed or --void RANGES");
  }
  Result<OpenLedger> open = open_ledger(o);
  if (!open) return open.error();
  if (Result<void> resolved = open->ledger->resolve(o.name, r, run::now_ms()); !resolved) return resolved.error();
  // After recording, prints the status, as text or with --json, the same way `run status` does.
  return show_status(*open, o);
}

}  // namespace

Result<int> run_command(int argc, char** argv, const QueueDelivery& queues) {
  CLI::App app(std::string(run_command_summary) +
                   "\n\nEvery ticket printed once, or listed in doubt, on a ledger that survives any crash.",
               "karvel run");
  // Exactly one subcommand must be given, or parsing fails.
  app.require_subcommand(1);
  RunOptions o;
  // These helpers add the same options to several subcommands, all bound to the one RunOptions, so
  // the handlers read o without knowing which subcommand filled it.
  auto name_of = [&o](CLI::App* command) {
    command->add_option("NAME", o.name, "The run's name")->required();
  };
  auto ledger_of = [&o](CLI::App* command) {
    command->add_option("--ledger", o.ledger, "The ledger's database (default: runs.db in the state folder)")
        ->option_text("FILE");
  };
  auto printers_of = [&o, &queues](CLI::App* command) {
    command->add_option("--printer", o.printers, "A printer sharing the run, numeric ADDRESS[:PORT] (repeat)")
        ->option_text("ADDRESS[:PORT]");
    // --queue and --wait exist only when a QueueDelivery is given; without one, the options are
    // not offered at all.
    if (queues) command->add_option("--queue", o.queues, "A spooler queue sharing the run (repeat)")->option_text("NAME");
    command->add_option("--stall", o.stall_seconds, "Seconds a printer may take no byte before its block fails (30)");
    command->add_option("--wait-close", o.wait_close_seconds,
                        "Seconds to wait for a printer's close after a block's last byte (default by size)");
    if (queues) command->add_option("--wait", o.queue_wait_seconds, "Seconds to follow a queue's job (60)");
    command->add_flag("--json", o.json, "Print the status at the end as JSON");
  };

  CLI::App* start = app.add_subcommand("start", "Start a run and print it to the end (exit 0 when every ticket printed)");
  name_of(start);
  add_form_options(*start, o.form);
  add_data_options(*start, o.data);
  printers_of(start);
  start->add_option("--block", o.block, "Tickets per block (default: a few seconds of a printer's work)");
  start->add_option("--max-failures", o.max_failures, "Failures in a row that drop a printer from the run (3)");
  ledger_of(start);

  CLI::App* resume = app.add_subcommand("resume", "Go on with a run after a crash or a stop (its printers, or those named)");
  name_of(resume);
  printers_of(resume);
  ledger_of(resume);

  CLI::App* status = app.add_subcommand("status", "Tickets per state and per printer, the ranges in doubt");
  name_of(status);
  status->add_flag("--json", o.json, "As JSON");
  ledger_of(status);

  CLI::App* list = app.add_subcommand("list", "Every run in the ledger, one a line");
  list->add_flag("--json", o.json, "As JSON");
  ledger_of(list);

  CLI::App* report = app.add_subcommand("report", "Every number: its state, printer, block and time (CSV, or --json)");
  name_of(report);
  report->add_flag("--json", o.json, "As JSON");
  ledger_of(report);

  CLI::App* stop = app.add_subcommand("stop", "The blocks under way finish; no new block starts");
  name_of(stop);
  ledger_of(stop);

  CLI::App* resolve = app.add_subcommand("resolve", "Record what was found at the printer for tickets in doubt");
  name_of(resolve);
  resolve->add_option("--printed", o.printed, "Tickets found printed")->option_text("RANGES");
  resolve->add_option("--not-printed", o.not_printed, "Tickets found not printed: sent again, same numbers")
      ->option_text("RANGES");
  resolve->add_option("--void", o.voided, "Tickets spoilt or missing: kept void, printed again as reprints")
      ->option_text("RANGES");
  resolve->add_flag("--json", o.json, "Print the status after as JSON");
  ledger_of(resolve);

  // A value here means parsing already finished the command, e.g. help or a usage error, and that
  // value is the exit status.
  if (std::optional<int> status_code = parse_command_line(app, argc, argv)) return *status_code;
  if (start->parsed()) return start_run(o, queues);
  if (resume->parsed()) return resume_run(o, queues);
  if (status->parsed()) {
    Result<OpenLedger> open = open_ledger(o);
    if (!open) return open.error();
    return show_status(*open, o);
  }
  if (list->parsed()) return list_runs(o);
  if (report->parsed()) return report_run(o);
  if (stop->parsed()) return stop_run(o);
  if (resolve->parsed()) return resolve_run(o);
  // Reached only if no registered subcommand reports being parsed.
  return exit_usage;
}

}  // namespace karvel::cli
