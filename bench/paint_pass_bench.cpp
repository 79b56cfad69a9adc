// Speed of the paint pass, which runs on every repaint: how many bytes of
// print text it produces per second, against plain memcpy of a print text
// of the same size.

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "form/form.h"
#include "pass/paint_pass.h"
#include "form/startup_defaults.h"

namespace {

using karvel::Form;
using karvel::SlotField;

void put(Form& form, int slot, const char* kind, int row, int column, const char* height, const char* width,
         const char* rot, const std::string& msg, const char* inc = "") {
  form.set_text(SlotField::font, slot, kind);
  form.set_row(slot, row);
  form.set_column(slot, column);
  form.set_text(SlotField::height, slot, height);
  form.set_text(SlotField::width, slot, width);
  form.set_text(SlotField::rot, slot, rot);
  form.set_text(SlotField::msg, slot, msg);
  form.set_text(SlotField::inc, slot, inc);
}

// Eighteen lines of text in the resident and scalable fonts.
Form text_ticket(int copies) {
  Form form;
  karvel::apply_startup_limits(form);
  const char* kinds[] = {"F2", "F3", "F6", "F9", "F10", "F11", "F12", "F13", "RTF1"};
  for (int slot = 0; slot < Form::encoded_slot_count; ++slot) {
    const char* kind = kinds[slot % 9];
    put(form, slot, kind, 10 + slot * 35, 10 + slot * 3, slot % 9 == 8 ? "14" : "1", slot % 2 ? "2" : "1", "0",
        "LINE " + std::to_string(slot) + " OF THE BENCHMARK TICKET");
  }
  form.set_setting(karvel::Setting::copies, std::to_string(copies));
  return form;
}

// Every element kind, a serial and an increment slot, and a 1 MB graphic.
Form mixed_ticket(int copies) {
  Form form;
  karvel::apply_startup_limits(form);
  put(form, 0, "F2", 10, 10, "1", "1", "0", "RESIDENT F2");
  put(form, 1, "F3", 40, 10, "2", "2", "180", "RESIDENT F3");
  put(form, 2, "F13", 70, 10, "1", "1", "-90", "RESIDENT F13");
  put(form, 3, "RTF3", 100, 10, "24", "1", "0", "SCALABLE RTF3");
  put(form, 4, "I25", 130, 10, "50", "2", "0", "123456");
  put(form, 5, "UPC", 200, 10, "50", "2", "+90", "123456789012");
  put(form, 6, "EAN13", 270, 10, "50", "2", "0", "1234567890128");
  put(form, 7, "code39", 340, 10, "50", "2", "0", "ABC123");
  put(form, 8, "code128", 410, 10, "50", "2", "-90", "ABC123");
  put(form, 9, "QR4", 10, 600, "1", "3", "0", "https://example.invalid/ticket");
  put(form, 10, "QR6", 150, 600, "1", "3", "0", "QR6 DATA");
  put(form, 11, "QR8", 300, 600, "1", "3", "0", "QR8 DATA");
  put(form, 12, "F2", 480, 10, "1", "1", "0", "1000~");
  put(form, 13, "F2", 510, 10, "1", "1", "0", "500", "5");
  put(form, 14, "BMP", 10, 900, "1", "1", "0", "/tmp/logo.bmp");
  const std::size_t file_size = 1 << 20;
  form.graphics[14] = "<bmp><G" + std::to_string(file_size) + ">" + std::string(file_size, '\x5A');
  form.gwidth = 400;
  form.gheight = 300;
  form.set_setting(karvel::Setting::copies, std::to_string(copies));
  return form;
}

// `reuse`: the window hands its last result back, so the texts keep their
// memory from one repaint to the next; otherwise every pass allocates anew.
void run_pass(benchmark::State& state, Form form, bool reuse) {
  karvel::PaintResult kept;
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (reuse) {
      karvel::paint_pass_into(form, {}, kept);
      bytes = kept.print_info.size();
      benchmark::DoNotOptimize(kept.print_info.data());
    } else {
      karvel::PaintResult result = karvel::paint_pass(form);
      bytes = result.print_info.size();
      benchmark::DoNotOptimize(result.print_info.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["print_text_bytes"] = static_cast<double>(bytes);
}

void BM_TextTicket(benchmark::State& state) { run_pass(state, text_ticket(static_cast<int>(state.range(0))), true); }
BENCHMARK(BM_TextTicket)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TextTicketFreshResult(benchmark::State& state) {
  run_pass(state, text_ticket(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_TextTicketFreshResult)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MixedTicketWithOneMegabyteGraphic(benchmark::State& state) {
  run_pass(state, mixed_ticket(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_MixedTicketWithOneMegabyteGraphic)->Arg(10)->Unit(benchmark::kMillisecond);

// memcpy of as many bytes as the 10,000-copy text ticket's print text.
void BM_MemcpyOfTheTenThousandCopyPrintText(benchmark::State& state) {
  Form form = text_ticket(10000);
  const std::string source = karvel::paint_pass(form).print_info;
  std::vector<char> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
  state.counters["print_text_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_MemcpyOfTheTenThousandCopyPrintText)->Unit(benchmark::kMicrosecond);

// The same copy into pages the process has never touched, as a pass with a
// fresh result writes its texts once the allocator has handed their memory
// back to the system: the floor such a pass cannot go below. A pass writes
// two texts this size (the ticket code and the print text).
void BM_MemcpyOfTheTenThousandCopyPrintTextIntoFreshPages(benchmark::State& state) {
  Form form = text_ticket(10000);
  const std::string source = karvel::paint_pass(form).print_info;
  for (auto _ : state) {
    void* target = ::mmap(nullptr, source.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (target == MAP_FAILED) {
      state.SkipWithError("mmap failed");
      break;
    }
    std::memcpy(target, source.data(), source.size());
    benchmark::DoNotOptimize(target);
    benchmark::ClobberMemory();
    ::munmap(target, source.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
  state.counters["print_text_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_MemcpyOfTheTenThousandCopyPrintTextIntoFreshPages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
