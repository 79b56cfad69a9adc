/*
 * Adds the --data options to a command and runs the record merge over a CSV file or a listed
 * source in three ways: each record's print text written to standard output, every record gathered
 * into one batch for a single send, and a stopped send's bytes traced back to the record they
 * ended in. Each way goes through merge, which opens the source with with_source so that a fault
 * inside it comes back named by the source. check_data_options reads the whole source once before
 * any merge reads it again from its first record. For that second reading, data that is not a
 * regular file is kept in piped_data.
 */
#include "cli/merge_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "cli/listed_source.h"
#include "form/copies.h"
#include "joblog/job_facts.h"
#include "pass/advance_increments.h"
#include "pass/paint_pass.h"
#include "merge/csv_reader.h"
#include "merge/merge_run.h"
#include "sources/source_kind.h"

namespace karvel::cli {
namespace {

// Data that is not a regular file (a pipe, `/dev/stdin`) is held here from
// its one reading: the merge reads its data twice, checking it whole first.
constexpr std::size_t largest_piped_data = std::size_t{256} << 20;
// Keyed by the path as given, and no entry is ever removed, so every later open_data of that path
// in the process is served these bytes instead of reading the pipe again.
std::map<std::string, std::string> piped_data;

// A regular file is opened as a fresh stream on each call. Anything else is read to its end on the
// first call, kept, and served from memory on this call and every later one.
Result<std::unique_ptr<std::istream>> open_data(const std::string& path) {
  if (auto held = piped_data.find(path); held != piped_data.end()) {
    return std::unique_ptr<std::istream>(std::make_unique<std::istringstream>(held->second));
  }
  // Cleared so that an open that fails without setting errno reports "I/O error", not a stale
  // error left by an earlier call.
  errno = 0;
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*in) {
    return Error{ErrorKind::cannot_open,
                 "cannot read data file '" + path + "': " + (errno != 0 ? std::strerror(errno) : "I/O error")};
  }
  std::error_code error;
  // If the check fails and sets `error`, the file counts as not regular, so it is read and kept as
  // a pipe would be.
  if (std::filesystem::is_regular_file(path, error)) return std::unique_ptr<std::istream>(std::move(in));
  std::string bytes;
  char buffer[64 * 1024];
  // The last read is partial and fails, but gcount still holds its bytes, so the || keeps them;
  // the loop ends when a read yields nothing. For example, 100 KiB gives one full 64 KiB block and
  // then a 36 KiB one.
  while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in->gcount()));
    // Checked after each append, so the kept text can pass the limit by up to one block before the
    // error is returned.
    if (bytes.size() > largest_piped_data) {
      return Error{ErrorKind::too_large,
                   "data file '" + path + "' is not a regular file and holds more than 256 MiB: give a file"};
    }
  }
  if (in->bad()) return Error{ErrorKind::read_failed, "cannot read data file '" + path + "': I/O error"};
  // The bytes are kept under the path first, and the stream is built from the kept string.
  return std::unique_ptr<std::istream>(std::make_unique<std::istringstream>(piped_data[path] = std::move(bytes)));
}

// Prefixes the message with "data source" for a listed source or "data file" otherwise, followed
// by the source's shown name; the kind, offset and line carry over.
Error data_fault(const DataOptions& options, const Error& e) {
  const std::string label = is_listed_source(options) ? "data source '" : "data file '";
  return Error{e.kind, label + sources::shown_source_name(options.file) + "' " + e.message, e.offset, e.line};
}

// A CSV file's reader with the stream it reads.
struct CsvData {
  // Declared before the reader: members are destroyed in reverse order, so the stream outlives the
  // reader built on it.
  std::unique_ptr<std::istream> in;
  std::unique_ptr<CsvReader> reader;
};

Result<CsvData> open_csv(const std::string& path) {
  Result<std::unique_ptr<std::istream>> in = open_data(path);
  if (!in) return in.error();
  // The stream lives on the heap, so moving this struct out on return keeps the stream's address,
  // which is the one the reader was built with.
  CsvData data{std::move(*in), nullptr};
  data.reader = std::make_unique<CsvReader>(*data.in);
  return data;
}

// Runs `use` on the data source from its first record, a fault in it named
// by the source.
template <typename T>
Result<T> with_source(const DataOptions& options, const std::function<Result<T>(RecordSource&)>& use) {
  // Placeholder only: each branch either returns early or overwrites it before it is read.
  Result<T> used = Error{};
  // Sources that is_listed_source accepts come from listed_source; every other path is opened as
  // CSV.
  if (is_listed_source(options)) {
    Result<RecordSource*> source = listed_source(options);
    // A failure to open the source is returned as it stands; only faults raised while `use` reads
    // are renamed by data_fault.
    if (!source) return source.error();
    used = use(**source);
  } else {
    Result<CsvData> csv = open_csv(options.file);
    if (!csv) return csv.error();
    used = use(*csv->reader);
  }
  if (!used) return data_fault(options, used.error());
  return used;
}

// Runs the merge, a fault in the data named by the data source.
Result<void> merge(Form& form, const FormOptions& form_options, const DataOptions& options, const RecordRange& range,
                   const std::function<void(const MergedRecord&)>& emit) {
  // with_source needs a value type, so the merge's success is carried as `true`, which means
  // nothing more.
  Result<bool> merged = with_source<bool>(options, [&](RecordSource& source) -> Result<bool> {
    Result<void> done = merge_records(form, source, range, form_options.connected, emit);
    if (!done) return done.error();
    return true;
  });
  if (!merged) return merged.error();
  return {};
}

}  // namespace

// --sheet, --query and --records each call needs(data), so CLI11 rejects any of them given without
// --data.
void add_data_options(CLI::App& command, DataOptions& options) {
  CLI::Option* data =
      command
          .add_option("--data", options.file,
                      "Print one job per record of this data source: a CSV file, a spreadsheet (.ods, .xlsx), "
                      "an SQLite file (.sqlite, .db) or postgresql://URI with --query. Its header (a query's "
                      "column names) names the fields as --set does, each record's values are typed in after "
                      "every other option, and increments continue from record to record")
          ->option_text("SOURCE");
  command
      .add_option("--sheet", options.sheet, "The sheet of a --data spreadsheet to merge (default: the first)")
      ->option_text("NAME")
      ->needs(data);
  command
      .add_option("--query", options.query,
                  "The query whose rows a --data database merges, run read-only; the password comes from "
                  "libpq's password file, service file or environment, never the command line")
      ->option_text("SQL")
      ->needs(data);
  command
      .add_option("--records", options.records,
                  "Print only these records of --data, counted from 1 (FIRST-LAST, FIRST- or N); the others "
                  "are not typed in and advance no increment")
      ->option_text("RANGE")
      ->needs(data);
}

// The range is parsed before the source is read, so a malformed --records fails without any
// reading. check_data then reads every record once and returns their count.
Result<RecordRange> check_data_options(const DataOptions& options) {
  RecordRange range;
  if (!options.records.empty()) {
    Result<RecordRange> parsed = parse_record_range(options.records);
    if (!parsed) return parsed.error();
    range = *parsed;
  }
  const Result<std::size_t> checked =
      with_source<std::size_t>(options, [](RecordSource& source) { return check_data(source); });
  if (!checked) return checked.error();
  const std::size_t count = *checked;
  // A default `last` marks an open range such as "5-", whose end is not compared with the count.
  // With 3 records: "2-" passes, "4-" fails because 4 > 3, and "2-5" fails because 5 > 3.
  bool open_ended = range.last == RecordRange{}.last;
  if (!options.records.empty() && (range.first > count || (!open_ended && range.last > count))) {
    return Error{ErrorKind::bad_value, "--records '" + options.records + "' reaches past the last record of '" +
                                           options.file + "', which has " + std::to_string(count)};
  }
  return range;
}

Result<void> for_each_record(Form& form, const FormOptions& form_options, const DataOptions& options,
                             const RecordRange& range, const std::function<void(const MergedRecord&)>& each) {
  return merge(form, form_options, options, range, each);
}

Result<int> write_merged_job(Form& form, const FormOptions& form_options, const DataOptions& options,
                             const RecordRange& range) {
  // After one short write, later records are still merged (and their increments advance) but are
  // no longer written.
  bool written = true;
  Result<void> merged = merge(form, form_options, options, range, [&written](const MergedRecord& record) {
    if (!written) return;
    written = std::fwrite(record.print_info.data(), 1, record.print_info.size(), stdout) == record.print_info.size();
  });
  if (!merged) return merged.error();
  // A failed write or flush is reported through perror and gives exit status 1, not an Error.
  if (!written || std::fflush(stdout) != 0) {
    std::perror("karvel: standard output");
    return 1;
  }
  return 0;
}

Result<MergedBatch> build_merged_batch(Form& form, const FormOptions& form_options, const DataOptions& options,
                                       const RecordRange& range) {
  MergedBatch batch;
  // Thrown from within the merge to stop it, and caught here: the batch
  // is one job, held whole, so it stops where one job stops.
  struct BatchFull {
    Error error;
  };
  // Default-constructed; only the call inside try sets it.
  Result<void> merged;
  try {
    merged = merge(form, form_options, options, range, [&batch, &form](const MergedRecord& record) {
      // Checked before appending, so the batch never passes max_print_bytes. The throw ends the
      // merge at this record.
      if (batch.bytes.size() + record.print_info.size() > max_print_bytes) {
        throw BatchFull{Error{ErrorKind::too_large, "the batch would pass 1 GiB at record " +
                                                        std::to_string(record.number) + " (line " +
                                                        std::to_string(record.line) +
                                                        "): nothing sent; send fewer records with --records"}};
      }
      batch.bytes += record.print_info;
      // `end` is the batch length just after this record, which describe_stop compares with the
      // bytes written.
      batch.records.push_back({record.number, record.line, batch.bytes.size()});
      // The form holds the record as printed; its increments advance after this.
      batch.tickets += copy_count(form.setting(Setting::copies));
      // A slot's first range keeps its first number, and later records move only `last`. For
      // example, slot ranges 1–5 then 6–10 become one entry 1–10.
      for (const joblog::SerialRange& range : joblog::serial_ranges(increment_advance(form))) {
        auto same_slot = [&range](const joblog::SerialRange& known) { return known.slot == range.slot; };
        if (auto known = std::find_if(batch.serials.begin(), batch.serials.end(), same_slot);
            known != batch.serials.end()) {
          known->last = range.last;
        } else {
          batch.serials.push_back(range);
        }
      }
    });
  } catch (const BatchFull& full) {
    // The partly built batch is dropped; only the error naming the record goes back.
    return full.error;
  }
  if (!merged) return merged.error();
  return batch;
}

std::string describe_stop(const MergedBatch& batch, std::int64_t bytes_written) {
  // A negative count is taken as nothing written.
  std::size_t written = bytes_written < 0 ? 0 : static_cast<std::size_t>(bytes_written);
  std::size_t whole = 0;
  while (whole < batch.records.size() && batch.records[whole].end <= written) ++whole;
  // Also the result for an empty batch, since whole is then 0 and equal to the size.
  if (whole == batch.records.size()) return "every record was written before the connection failed";
  const MergedBatch::RecordEnd& stopped = batch.records[whole];
  std::string sent = whole == 0 ? "no record was sent whole"
                                : "records before it were sent whole (" + std::to_string(whole) + " of " +
                                      std::to_string(batch.records.size()) + ")";
  return "stopped in record " + std::to_string(stopped.number) + " (line " + std::to_string(stopped.line) +
         "): " + sent;
}

}  // namespace karvel::cli
