// Speed and memory of the data merge: records per second through the whole
// chain (CSV reading, typing into the form, a paint pass, advancing the
// increments), and the peak resident memory of a run. The source is a file
// on disk and the print text goes to a counting sink, as `karvel job --data`
// streams it, so the peak should not grow with the number of records.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "merge/merge_run.h"

namespace {

namespace fs = std::filesystem;

// A typical address ticket: name, street, town, a quoted note with a line
// break, two copies each, and a counter in slot 4 that no record sets.
fs::path write_source(std::size_t records) {
  fs::path path = fs::temp_directory_path() / ("karvel_merge_bench_" + std::to_string(records) + ".csv");
  std::ofstream out(path, std::ios::binary);
  out << "msg[0],msg[1],msg[2],msg[3],copies\r\n";
  for (std::size_t i = 0; i < records; ++i) {
    out << "\"Customer " << i << ", Ltd\",Street " << i % 977 << ",\"Town\nDistrict " << i % 31
        << "\",Z\xC3\xBCrich " << i << ",2\r\n";
  }
  return path;
}

karvel::Form start_form() {
  karvel::Form form;
  karvel::apply_startup_defaults(form);
  form.set_text(karvel::SlotField::msg, 4, "100000");
  form.set_text(karvel::SlotField::inc, 4, "1");
  form.lose_focus(karvel::SlotField::inc, 4);
  return form;
}

// Peak resident set size in KiB since the last reset.
long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_MergeRecords(benchmark::State& state) {
  std::size_t records = static_cast<std::size_t>(state.range(0));
  fs::path source = write_source(records);
  std::size_t bytes = 0;
  long peak = 0;
  for (auto _ : state) {
    reset_peak_rss();
    karvel::Form form = start_form();
    std::ifstream in(source, std::ios::binary);
    const karvel::Result<void> done = karvel::merge_records(
        form, in, {}, false, [&bytes](const karvel::MergedRecord& record) { bytes += record.print_info.size(); });
    if (!done) state.SkipWithError(done.error().message.c_str());
    peak = std::max(peak, peak_rss_kib());
  }
  fs::remove(source);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_MergeRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
