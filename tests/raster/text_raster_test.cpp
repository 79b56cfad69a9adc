// Text drawn from real glyphs at the printer's dots: letters with their
// holes and strokes, never grey, turned with their run, a missing glyph
// and a missing face named.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "pass/paint_pass.h"
#include "raster/face_resolver.h"
#include "raster/installed_faces.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace karvel::raster {
namespace {

using render::Page;
using render::TextRun;
using render::Turn;

// One run in a resident font's preview face, with cells of 40 × 60 dots.
TextRun run_of(std::string text, Turn turn = Turn::none, std::string face = "menlo") {
  TextRun run;
  run.characters = 0;
  for (unsigned char c : text) run.characters += (c & 0xC0) != 0x80;
  run.text = std::move(text);
  run.font = "F6";
  run.face = std::move(face);
  run.x = 100;
  run.y = 100;
  run.cell_width = 40;
  run.cell_height = 60;
  run.turn = turn;
  return run;
}

Page page_with(TextRun run, std::size_t offset = 7) {
  Page page;
  page.width = 400;
  page.height = 300;
  page.items.push_back(std::move(run));
  page.item_offsets.push_back(offset);
  return page;
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // dark dots, inclusive
  int dark = 0;
};

Box dark_box(const PageRaster& r, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = r.width - 1;
  if (y1 < 0) y1 = r.height - 1;
  Box box;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!r.black(x, y)) continue;
      ++box.dark;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x);
      box.y1 = std::max(box.y1, y);
    }
  }
  return box;
}

TEST(TextRaster, EveryDotIsBlackOrWhite) {
  const PageRaster r = rasterise(page_with(run_of("Hello, ticket 4711")));
  EXPECT_TRUE(std::all_of(r.pixels.begin(), r.pixels.end(), [](std::uint8_t p) { return p == 0 || p == 255; }));
  EXPECT_GT(dark_box(r).dark, 0);
}

// Shapes a box per character would not have: the open top of an H
// between its stems, the hole of an O, a space that prints nothing.
TEST(TextRaster, LettersHaveTheirShapes) {
  const int cx = 100 + 20;  // the first cell's middle column
  {
    const PageRaster r = rasterise(page_with(run_of("H")));
    const Box top_middle = dark_box(r, cx - 3, 100 + 12, cx + 3, 100 + 20);
    const Box middle_bar = dark_box(r, cx - 1, 100, cx + 1, 160);
    EXPECT_EQ(top_middle.dark, 0) << "between the stems of H";
    EXPECT_GT(middle_bar.dark, 0) << "the bar of H";
    const Box all = dark_box(r);
    EXPECT_GE(all.x0, 100 - 2);
    EXPECT_LE(all.x1, 140 + 2);
    EXPECT_GE(all.y0, 100);
    EXPECT_LE(all.y1, 160);
  }
  {
    const PageRaster r = rasterise(page_with(run_of("O")));
    EXPECT_EQ(dark_box(r, cx - 3, 125, cx + 3, 135).dark, 0) << "the hole of O";
    EXPECT_GT(dark_box(r, cx - 1, 100, cx + 1, 160).dark, 0) << "the ring of O";
  }
  EXPECT_EQ(dark_box(rasterise(page_with(run_of("   ")))).dark, 0);
}

// A run of n characters fills n cells, stretched as the preview stretches it.
TEST(TextRaster, RunFillsItsCells) {
  const PageRaster r = rasterise(page_with(run_of("MMMMM")));
  const Box box = dark_box(r);
  EXPECT_GE(box.x0, 100 - 2);
  EXPECT_LE(box.x0, 100 + 8);
  EXPECT_GE(box.x1, 100 + 5 * 40 - 8);
  EXPECT_LE(box.x1, 100 + 5 * 40 + 2);
}

// Turned clockwise, the run reads down the page, left of its anchor.
TEST(TextRaster, TurnedRunsTurnTheirGlyphs) {
  const Box straight = dark_box(rasterise(page_with(run_of("HELLO"))));
  const Box turned = dark_box(rasterise(page_with(run_of("HELLO", Turn::clockwise))));
  EXPECT_EQ(straight.dark, turned.dark);
  EXPECT_EQ(straight.x1 - straight.x0, turned.y1 - turned.y0);
  EXPECT_EQ(straight.y1 - straight.y0, turned.x1 - turned.x0);
  EXPECT_LE(turned.x1, 100);
  EXPECT_GE(turned.y0, 100 - 2);
}

TEST(TextRaster, MissingGlyphPrintsTheFaceBoxAndIsNamed) {
  const PageRaster r = rasterise(page_with(run_of("A\xE4\xB8\xAD" "B"), 42));
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].offset, 42u);
  EXPECT_EQ(r.findings[0].message, "'\xE4\xB8\xAD' (U+4E2D) is not in the face DejaVu Sans Mono: printed as its "
                                   "missing-glyph box");
  EXPECT_GT(dark_box(r, 140, 100, 179, 159).dark, 0) << "the missing-glyph box in the second cell";
  // A control character is named by its code alone.
  const PageRaster control = rasterise(page_with(run_of("\x01")));
  ASSERT_EQ(control.findings.size(), 1u);
  EXPECT_EQ(control.findings[0].message, "U+0001 is not in the face DejaVu Sans Mono: printed as its missing-glyph box");
}

TEST(TextRaster, FaceThatIsNotInstalledFallsBackAndIsNamedOnce) {
  const Page page = page_with(run_of("HELLO", Turn::none, "no such face for the test"));
  const PageRaster first = rasterise(page);
  ASSERT_EQ(first.findings.size(), 1u);
  EXPECT_EQ(first.findings[0].message,
            "font 'no such face for the test' is not installed: its text prints in DejaVu Sans Mono");
  EXPECT_GT(dark_box(first).dark, 0);
  const PageRaster again = rasterise(page);
  EXPECT_TRUE(again.findings.empty());
  EXPECT_EQ(again.pixels, first.pixels);
}

// The font packages of install-deps.sh hold every face the preview names.
TEST(TextRaster, EveryPreviewFaceIsInstalled) {
  for (const InstalledFace& face : installed_faces) {
    for (bool bold : {false, true}) {
      const ResolvedFace resolved = resolve_face(face.family, bold, false);
      EXPECT_EQ(resolved.family, face.family) << face.preview_face;
      EXPECT_EQ(resolved.note, "") << face.preview_face;
      EXPECT_FALSE(resolved.file.empty()) << face.preview_face;
    }
  }
}

TEST(TextRaster, TextCanBeLeftOut) {
  EXPECT_EQ(dark_box(rasterise(page_with(run_of("HELLO")), {.text = false})).dark, 0);
}

// The start-up ticket's text is all there in its faces: no finding, and
// its runs print letters, far fewer dots than boxes over their cells.
TEST(TextRaster, StartupTicketTextIsReadableGlyphs) {
  Form form;
  apply_startup_defaults(form);
  const render::RenderResult result = render::render_job(paint_pass(form).print_info, render::geometry_of(form));
  ASSERT_EQ(result.pages.size(), 1u);
  const PageRaster with_text = rasterise(result.pages[0]);
  const PageRaster without_text = rasterise(result.pages[0], {.text = false});
  EXPECT_TRUE(with_text.findings.empty()) << with_text.findings[0].message;
  const int text_dots = dark_box(with_text).dark - dark_box(without_text).dark;
  double cell_dots = 0;
  for (const render::PageItem& item : result.pages[0].items) {
    if (const auto* run = std::get_if<TextRun>(&item)) {
      cell_dots += run->cell_width * run->cell_height * static_cast<double>(run->characters);
    }
  }
  EXPECT_GT(text_dots, 0);
  EXPECT_LT(text_dots, cell_dots * 0.5);
}

// Fonts that could not be set up (no descriptor left when the first ticket
// was drawn) are set up again for a later ticket, not drawn as boxes for
// the rest of the process's life. Run in a process of its own, whose fonts
// were never set up before.
TEST(TextRaster, FontsAreSetUpAgainAfterTheyCouldNotBe) {
  constexpr const char* child = "KARVEL_FRESH_FONTS";
  if (std::getenv(child) == nullptr) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv(child, "1", 1);
      ::unsetenv("GTEST_TOTAL_SHARDS");
      ::unsetenv("GTEST_SHARD_INDEX");
      ::execl("/proc/self/exe", "raster_tests", "--gtest_filter=TextRaster.FontsAreSetUpAgainAfterTheyCouldNotBe",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return;
  }
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  none.rlim_cur = 0;  // no descriptor can be opened
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  const PageRaster starved = rasterise(page_with(run_of("HELLO")));
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  // A set-up that failed is tried again at most once a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const PageRaster fed = rasterise(page_with(run_of("HELLO")));
  EXPECT_NE(fed.pixels, starved.pixels);
  // What it draws now is the letters, as any process draws them.
  const PageRaster again = rasterise(page_with(run_of("HELLO")));
  EXPECT_EQ(fed.pixels, again.pixels);
  EXPECT_GT(dark_box(fed).dark, 0);
}

}  // namespace
}  // namespace karvel::raster
