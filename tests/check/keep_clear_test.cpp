// Print inside a stock's keep-clear areas, counted in the dots the
// rasteriser draws: for each kind of element, upright and turned, an area
// over part of its print, one touching its edge and one clear of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "check/ticket_check.h"
#include "encoders/copy_encoder.h"
#include "files/graphic_import.h"
#include "form/form.h"
#include "form/startup_defaults.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace karvel::check {
namespace {

// A small 1-bit BMP, all black.
std::string black_bmp(int width, int height) {
  const int stride = ((width + 31) / 32) * 4;
  const int header = 62;
  std::string bytes(static_cast<std::size_t>(header + stride * height), '\0');
  auto put = [&bytes](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, bytes.size(), 4);
  put(10, header, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 1, 2);
  put(46, 2, 4);
  put(58, 0x00ffffff, 4);  // index 0 black, 1 white; every bit 0
  return bytes;
}

struct Element {
  const char* name;
  const char* font;
  const char* msg;
};

// The black dots of the first copy's picture, and where they lie.
struct Print {
  raster::PageRaster dots;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  long long in(int x, int y, int w, int h) const {
    long long n = 0;
    for (int yy = std::max(y, 0); yy < std::min(y + h, dots.height); ++yy) {
      for (int xx = std::max(x, 0); xx < std::min(x + w, dots.width); ++xx) n += dots.black(xx, yy) ? 1 : 0;
    }
    return n;
  }
};

Print print_of(const Form& form) {
  const FirstCopy first = encode_first_copy(form);
  const render::RenderResult rendered = render::render_job(first.job, render::geometry_of(form));
  Print print{raster::rasterise(rendered.pages.at(0))};
  for (int y = 0; y < print.dots.height; ++y) {
    for (int x = 0; x < print.dots.width; ++x) {
      if (!print.dots.black(x, y)) continue;
      print.left = std::min(print.left, x);
      print.right = std::max(print.right, x);
      print.top = std::min(print.top, y);
      print.bottom = std::max(print.bottom, y);
    }
  }
  return print;
}

std::vector<TicketFinding> keep_clear_findings(const Form& form, const stock::KeepClearArea& area) {
  std::vector<TicketFinding> all = check_ticket(form, std::vector<stock::KeepClearArea>{area});
  std::erase_if(all, [](const TicketFinding& f) { return f.kind != FindingKind::keep_clear; });
  return all;
}

TEST(KeepClear, ElementsInsideTouchingAndOutsideAnArea) {
  const std::vector<Element> elements = {
      {"text", "F2", "KEEP CLEAR 123"},
      {"barcode", "code128", "12345678"},
      {"QR", "QR4", "keep clear"},
      {"graphic", "BMP", ""},
  };
  for (const Element& element : elements) {
    for (const char* rot : {"0", "+90", "180"}) {
      SCOPED_TRACE(std::string(element.name) + " turned " + rot);
      Form form;
      apply_startup_limits(form);
      form.set_text(SlotField::font, 4, element.font);
      form.set_text(SlotField::rot, 4, rot);
      form.set_row(4, 300);
      form.set_column(4, 500);
      if (std::string(element.font) == "BMP") import_graphic(form, 4, black_bmp(40, 24), "black.bmp");
      else form.set_text(SlotField::msg, 4, element.msg);
      const Print print = print_of(form);
      ASSERT_GE(print.right, print.left) << "the element prints";

      // Inside: the area covers the whole print.
      const stock::KeepClearArea inside{"stub perforation", print.left, print.top, print.right - print.left + 1,
                                        print.bottom - print.top + 1};
      const long long expected = print.in(inside.x, inside.y, inside.width, inside.height);
      ASSERT_GT(expected, 0);
      const auto found = keep_clear_findings(form, inside);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].slot, 4);
      EXPECT_EQ(found[0].severity(), Severity::warning);
      EXPECT_EQ(found[0].message, std::to_string(expected) + " dots inside the keep-clear area 'stub perforation'");

      // Touching: the area starts on the column just past the print's last.
      const stock::KeepClearArea touching{"logo", print.right + 1, print.top, 50, print.bottom - print.top + 1};
      EXPECT_TRUE(keep_clear_findings(form, touching).empty());
      // Touching from above: its last row is the one just before the print's first.
      const stock::KeepClearArea above{"logo", print.left, print.top - 10, 40, 10};
      EXPECT_TRUE(keep_clear_findings(form, above).empty());
      // One dot more and the print's first row is inside.
      const stock::KeepClearArea overlapping{"logo", print.left, print.top - 10, print.right - print.left + 1, 11};
      const auto one_row = keep_clear_findings(form, overlapping);
      ASSERT_EQ(one_row.size(), 1u);
      EXPECT_EQ(one_row[0].message, std::to_string(print.in(overlapping.x, overlapping.y, overlapping.width, 11)) +
                                        (print.in(overlapping.x, overlapping.y, overlapping.width, 11) == 1
                                             ? " dot"
                                             : " dots") +
                                        " inside the keep-clear area 'logo'");
      // Outside: far from it.
      const stock::KeepClearArea outside{"logo", 10, 10, 40, 40};
      EXPECT_TRUE(keep_clear_findings(form, outside).empty());
    }
  }
}

TEST(KeepClear, NoAreasLeaveTheFindingsAsBefore) {
  Form form;
  apply_startup_defaults(form);
  auto words = [](const std::vector<TicketFinding>& findings) {
    std::vector<std::string> out;
    for (const TicketFinding& f : findings) out.push_back(std::to_string(f.slot) + std::string(f.code()) + f.message);
    return out;
  };
  EXPECT_EQ(words(check_ticket(form, std::vector<stock::KeepClearArea>{})), words(check_ticket(form)));
}

}  // namespace
}  // namespace karvel::check
