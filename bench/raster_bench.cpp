// The one rasteriser: a ticket rendered, drawn at the printer's dots with
// real glyphs and written as a 1-bit PNG, at both resolutions; and a long
// serial run drawn ticket by ticket as `karvel render --all` and `karvel
// serve` draw it. Goals: ≤ 2 ms a ticket at 203 dpi, ≤ 4 ms at 305 dpi,
// ≥ 500 tickets/s for the run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "raster/png_file.h"
#include "render/job_renderer.h"

namespace {

using namespace karvel;

// A scratch file of the benchmark's own, removed at the end.
class ScratchFile {
 public:
  ScratchFile() {
    char name[] = "/tmp/karvel-raster-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
  }
  ~ScratchFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

Form startup_form(const char* dpi, int copies) {
  Form form;
  apply_startup_defaults(form);
  form.set_setting(Setting::dpi, dpi);
  form.set_text(SlotField::inc, 11, "1");
  form.set_setting(Setting::copies, std::to_string(copies));
  return form;
}

// Arg: 200 or 300, the form's resolution box (203 or 305 dots per inch).
void BM_StartupTicketToPng(benchmark::State& state) {
  Form form = startup_form(state.range(0) == 300 ? "300" : "200", 1);
  const std::string job = paint_pass(form).print_info;
  const render::TicketGeometry geometry = render::geometry_of(form);
  ScratchFile file;
  for (auto _ : state) {
    const render::RenderResult result = render::render_ticket(job, 0, geometry);
    const raster::PageRaster dots = raster::rasterise(result.pages.at(0));
    if (!raster::write_png(file.path(), dots, geometry.dots_per_inch)) state.SkipWithError("PNG not written");
  }
  state.counters["dots"] = geometry.page_width() * geometry.page_height();
}
BENCHMARK(BM_StartupTicketToPng)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// 10,000 copies of the start-up ticket with an incremented Code 39, in the
// pieces the commands feed the renderer, each ticket drawn and written as
// it completes.
void BM_SerialRunToPng(benchmark::State& state) {
  Form form = startup_form("200", static_cast<int>(state.range(0)));
  const std::string job = paint_pass(form).print_info;
  const render::TicketGeometry geometry = render::geometry_of(form);
  ScratchFile file;
  std::size_t tickets = 0;
  for (auto _ : state) {
    render::TicketStream stream(geometry);
    auto draw = [&](const render::RenderResult& result) {
      for (const render::Page& page : result.pages) {
        if (!raster::write_png(file.path(), raster::rasterise(page), geometry.dots_per_inch)) {
          state.SkipWithError("PNG not written");
        }
        ++tickets;
      }
    };
    constexpr std::size_t piece = 1 << 16;
    for (std::size_t at = 0; at < job.size(); at += piece) draw(stream.push(std::string_view(job).substr(at, piece)));
    draw(stream.finish());
  }
  state.counters["tickets_per_s"] = benchmark::Counter(static_cast<double>(tickets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SerialRunToPng)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
