// A copy shown by itself prints as it does in the whole job: the same dots,
// symbols and findings, at the same places in the job.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/element_catalogue.h"
#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"
#include "test_form.h"

namespace karvel {
namespace {

// Every kind once, with numbers that gain a digit within the run, and the
// settings a later copy inherits: a scale-down, a scalable font, a
// module width.
std::vector<Form> forms() {
  std::vector<Form> out;
  std::vector<testing::SlotSpec> every_kind;
  int row = 10;
  for (const ElementKind& kind : element_kinds()) {
    // Kinds that take a graphic file are skipped, since these slots get no picture to print.
    if (kind.takes_graphic_file) continue;
    // Each slot starts at "98" and steps by 1, so within the 14 copies its number passes 99 and
    // 100 and gains a digit; rows run 10, 40, 70 and so on, 30 dots apart.
    every_kind.push_back({.font = std::string(kind.name), .row = row, .column = 20, .msg = "98", .inc = "1"});
    row += 30;
    // The slot list stops at Form::encoded_slot_count, so it never holds more slots than the form
    // encodes.
    if (every_kind.size() == Form::encoded_slot_count) break;
  }
  // The second table sets a scale-down of 2 in slot 0 and leaves it blank in slot 1, so slot 1
  // inherits it. The third starts a serial at 9 with the largest signed 64-bit increment, so it
  // runs past that range on the second copy, and its blank rotation follows a slot turned 90.
  const std::vector<std::vector<testing::SlotSpec>> tables = {
      every_kind,
      {{.font = "F2", .row = 10, .column = 10, .sd = "2", .msg = "8~"},
       {.font = "F2", .row = 60, .column = 10, .sd = "", .msg = "-11", .inc = "1"},
       {.font = "RTF1", .row = 120, .column = 10, .height = "20", .msg = "99990~"}},
      {{.font = "F3", .row = 40, .column = 40, .rot = "90", .msg = "9", .inc = "9223372036854775807"},
       {.font = "F2", .row = 200, .column = 40, .rot = "", .msg = "A"}},
  };
  for (const auto& table : tables) {
    Form form = testing::blank_form();
    for (std::size_t i = 0; i < table.size(); ++i) testing::put(form, static_cast<int>(i), table[i]);
    // Fourteen copies make k range from 0 to 13, so the copies picked below include the first,
    // those around the digit change and the last.
    form.set_setting(Setting::copies, "14");
    out.push_back(std::move(form));
  }
  return out;
}

TEST(CopyJob, PrintsAsTheSameCopyOfTheWholeJob) {
  int form_number = 0;
  for (const Form& form : forms()) {
    SCOPED_TRACE("form " + std::to_string(++form_number));
    const std::string whole = paint_pass(form).print_info;
    const render::TicketGeometry geometry = render::geometry_of(form);
    for (int k : {0, 1, 2, 3, 9, 10, 11, 13}) {
      SCOPED_TRACE("copy " + std::to_string(k + 1));
      const CopyJob alone = copy_job(form, k);
      // The expected page is ticket k rendered from the whole job, and the shown page is the copy
      // job's own ticket; both use one geometry, so page sizes match.
      const render::RenderResult expected = render::render_ticket(whole, static_cast<std::size_t>(k), geometry);
      const render::RenderResult shown = render::render_ticket(alone.bytes, alone.ticket, geometry);
      ASSERT_EQ(expected.pages.size(), 1u);
      ASSERT_EQ(shown.pages.size(), 1u);
      const render::Page& a = expected.pages.front();
      const render::Page& b = shown.pages.front();
      // The copy's bytes, at its place in the job.
      const std::size_t begin = k == 0 ? 0 : render::render_ticket(whole, static_cast<std::size_t>(k - 1), geometry).pages.front().end;
      EXPECT_EQ(alone.job_offset, begin);
      // The copy's bytes from alone.start on must equal copy k's slice of the whole job; anything
      // before start only brings the printer to the same state.
      EXPECT_EQ(whole.substr(begin, a.end - begin), alone.bytes.substr(alone.start));
      EXPECT_EQ(raster::rasterise(a).pixels, raster::rasterise(b).pixels);
      ASSERT_EQ(a.symbols.size(), b.symbols.size());
      for (std::size_t s = 0; s < a.symbols.size(); ++s) {
        EXPECT_EQ(a.symbols[s].data, b.symbols[s].data);
        EXPECT_EQ(a.symbols[s].module_dots, b.symbols[s].module_dots);
        // Symbol offsets are compared relative to each copy's start, since the two jobs differ in
        // what precedes the copy.
        EXPECT_EQ(a.symbols[s].offset - begin, b.symbols[s].offset - alone.start);
      }
      ASSERT_EQ(a.item_offsets.size(), b.item_offsets.size());
      std::vector<std::string> expected_findings, shown_findings;
      for (const render::Finding& f : expected.findings) {
        // Findings before begin belong to earlier copies and are dropped; each kept one is keyed
        // by its relative offset and message, so both place and order must agree.
        if (f.offset >= begin) expected_findings.push_back(std::to_string(f.offset - begin) + f.message);
      }
      for (const render::Finding& f : shown.findings) {
        if (f.offset >= alone.start) shown_findings.push_back(std::to_string(f.offset - alone.start) + f.message);
      }
      EXPECT_EQ(expected_findings, shown_findings);
    }
  }
}

}  // namespace
}  // namespace karvel
