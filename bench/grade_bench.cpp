// Grading runs after every paint pass in the window, on copy 1: the
// start-up ticket's symbols must grade in under 5 ms, from its dots (the
// page and raster the checks already make), at no growth and at some.

#include <benchmark/benchmark.h>

#include "encoders/copy_encoder.h"
#include "form/form.h"
#include "form/startup_defaults.h"
#include "grade/page_grades.h"
#include "grade/ticket_grades.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace {

void BM_GradeStartUpTicketSymbols(benchmark::State& state) {
  karvel::Form form;
  karvel::apply_startup_defaults(form);
  const karvel::FirstCopy first = karvel::encode_first_copy(form);
  const karvel::render::RenderResult rendered = karvel::render::render_job(first.job, karvel::render::geometry_of(form));
  const karvel::raster::PageRaster dots = karvel::raster::rasterise(rendered.pages.front());
  karvel::grade::GradeOptions options;
  options.growth = static_cast<double>(state.range(0)) / 4;  // quarter dots
  for (auto _ : state) {
    auto grades = karvel::grade::grade_page(rendered.pages.front(), dots, options);
    benchmark::DoNotOptimize(grades);
  }
  state.counters["symbols"] = static_cast<double>(rendered.pages.front().symbols.size());
}
BENCHMARK(BM_GradeStartUpTicketSymbols)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// As the window grades: copy 1 encoded, rendered, drawn and graded.
void BM_GradeStartUpTicketWhole(benchmark::State& state) {
  karvel::Form form;
  karvel::apply_startup_defaults(form);
  for (auto _ : state) {
    auto grades = karvel::grade::grade_ticket(form);
    benchmark::DoNotOptimize(grades);
  }
}
BENCHMARK(BM_GradeStartUpTicketWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
