// The ticket checks run after every paint pass, so they must cost little
// next to a repaint: the start-up ticket, one copy, should take < 2 ms.

#include <benchmark/benchmark.h>

#include "check/ticket_check.h"
#include "form/form.h"
#include "form/startup_defaults.h"

namespace {

void BM_CheckStartUpTicket(benchmark::State& state) {
  karvel::Form form;
  karvel::apply_startup_defaults(form);
  for (auto _ : state) {
    auto findings = karvel::check::check_ticket(form);
    benchmark::DoNotOptimize(findings);
  }
}
BENCHMARK(BM_CheckStartUpTicket)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
