#pragma once
// `--data SOURCE [--sheet NAME] [--query SQL] [--records RANGE]` on `job`,
// `send`, `check` and `run start`: every record of the data source typed
// into the form and printed as its own job, in order (merge/merge_run.h).
// The source is a CSV file, a spreadsheet or a database (src/sources). It is
// read through once and checked before the first record is printed, so a
// fault in it writes and sends nothing; a database's rows are read once and
// kept for the second reading (sources/spooled_source.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/form_options.h"
#include "joblog/job_record.h"
#include "merge/merge_run.h"
#include "merge/record_range.h"

namespace CLI {
class App;
}

namespace karvel::cli {

struct DataOptions {
  std::string file;  // a file, or a postgresql:// URI
  std::string records;
  std::string sheet;
  std::string query;
};

void add_data_options(CLI::App& command, DataOptions& options);

// Checks --records and the whole data file: the range, or an Error naming
// the file, the line and the column at fault, or a range past the last record.
Result<RecordRange> check_data_options(const DataOptions& options);

// `job --data`: each record's print text goes to standard output as soon as
// it is made. Returns the exit status, or the Error of the data.
Result<int> write_merged_job(Form& form, const FormOptions& form_options, const DataOptions& options,
                             const RecordRange& range);

// Every record within `range` typed into the form and printed, as `job
// --data` prints them: `each` sees the form holding the record and its
// print text, before the record's increments advance.
Result<void> for_each_record(Form& form, const FormOptions& form_options, const DataOptions& options,
                             const RecordRange& range, const std::function<void(const MergedRecord&)>& each);

// `send --data`: the records' print texts one after another, sent as one job
// over one connection, and where each record ends in it.
struct MergedBatch {
  struct RecordEnd {
    std::size_t number;
    std::size_t line;
    std::size_t end;  // offset just past the record's last byte
  };
  std::string bytes;
  std::vector<RecordEnd> records;
  int tickets = 0;
  // Per incremented slot, the first record's first number to the last
  // record's last.
  std::vector<joblog::SerialRange> serials;
};

// An Error when the batch would pass 1 GiB, naming the record.
Result<MergedBatch> build_merged_batch(Form& form, const FormOptions& form_options, const DataOptions& options,
                                       const RecordRange& range);

// Which records a send that stopped after `bytes_written` bytes delivered.
std::string describe_stop(const MergedBatch& batch, std::int64_t bytes_written);

}  // namespace karvel::cli
