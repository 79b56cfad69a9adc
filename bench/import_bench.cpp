// Import of a long serial run: a job of 10,000 tickets of about 1 KiB each
// (10 MB), two serial numbers and a barcode counting on, read back into a
// form with its copies and increments. The goal is under a second; the
// memory is that of the job's bytes and one ticket at a time, which the
// peak resident size beside the job's size shows.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "import/job_import.h"
#include "pass/paint_pass.h"

namespace {

using karvel::Form;
using karvel::SlotField;

std::string serial_run(int tickets) {
  Form form;
  karvel::apply_startup_defaults(form);
  // Longer messages bring a ticket to about 1 KiB, as a busy ticket is.
  for (int slot = 0; slot < 9; ++slot) {
    form.set_text(SlotField::msg, slot, std::string(70, static_cast<char>('A' + slot)));
  }
  form.set_text(SlotField::msg, 9, "100000");
  form.set_text(SlotField::inc, 9, "1");
  form.set_text(SlotField::msg, 10, "5000");
  form.set_text(SlotField::inc, 10, "-1");
  form.set_text(SlotField::font, 11, "code128");
  form.set_text(SlotField::msg, 11, "700000");
  form.set_text(SlotField::inc, 11, "7");
  form.set_setting(karvel::Setting::copies, std::to_string(tickets));
  return karvel::paint_pass(form).print_info;
}

void BM_ImportSerialRun(benchmark::State& state) {
  const std::string job = serial_run(static_cast<int>(state.range(0)));
  int copies = 0;
  for (auto _ : state) {
    const karvel::import::ImportResult result = karvel::import::import_job(job);
    copies = result.copies;
    benchmark::DoNotOptimize(result);
  }
  if (copies != state.range(0)) state.SkipWithError("the run was not read back as copies");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["job_MB"] = static_cast<double>(job.size()) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(job.size()));
}
BENCHMARK(BM_ImportSerialRun)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
