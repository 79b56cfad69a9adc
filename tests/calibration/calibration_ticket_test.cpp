/*
 * Paints the calibration form at 200 and at 300 DPI, renders and rasterises it, and checks the
 * printed dots. The edge ticks along the top and left must have the right lengths and gaps, the
 * cross must be solid along its arms only, and the ticket code must name the cross's position.
 */
#include "calibration/calibration_ticket.h"

#include <gtest/gtest.h>

#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace karvel::calibration {
namespace {

// The calibration ticket as the printer prints it: marks every 10 dots
// along both edges, longer every 50 and 100, and the cross where it says.
TEST(CalibrationTicket, RendersItsMarksWhereMeant) {
  for (const char* dpi : {"200", "300"}) {
    SCOPED_TRACE(dpi);
    const Form form = calibration_form(dpi, "6.0", "3.25");
    const PaintResult pass = paint_pass(form);
    const render::RenderResult rendered = render::render_job(pass.print_info, render::geometry_of(form));
    ASSERT_EQ(rendered.pages.size(), 1u);
    const raster::PageRaster dots = raster::rasterise(rendered.pages[0]);

    // Each tick starts at x = 10 and comes every 10 dots, stopping 10 short of the edge. At x =
    // 150 the test is 150 % 100 = 50, so the tick is middle_mark long; at x = 200 it is long_mark.
    for (int x = 10; x < dots.width - 10; x += 10) {
      SCOPED_TRACE(x);
      const int length = x % 100 == 0 ? long_mark : x % 50 == 0 ? middle_mark : short_mark;
      for (int y = 0; y < length; ++y) EXPECT_TRUE(dots.black(x, y));
      EXPECT_FALSE(dots.black(x, length)) << "the mark ends where it should";
      // Five dots past a tick and two rows down must be white, halfway to the next tick.
      EXPECT_FALSE(dots.black(x + 5, 2)) << "nothing between two marks";
    }
    for (int y = 10; y < dots.height - 10; y += 10) {
      SCOPED_TRACE(y);
      const int length = y % 100 == 0 ? long_mark : y % 50 == 0 ? middle_mark : short_mark;
      for (int x = 0; x < length; ++x) EXPECT_TRUE(dots.black(x, y));
      EXPECT_FALSE(dots.black(length, y));
      EXPECT_FALSE(dots.black(2, y + 5));
    }
    // Both arms run from -cross_arm to +cross_arm around the centre; one dot diagonally off the
    // centre and one dot past an arm must stay white.
    for (int d = -cross_arm; d <= cross_arm; ++d) {
      EXPECT_TRUE(dots.black(cross_column + d, cross_row));
      EXPECT_TRUE(dots.black(cross_column, cross_row + d));
    }
    EXPECT_FALSE(dots.black(cross_column + 1, cross_row + 1));
    EXPECT_FALSE(dots.black(cross_column + cross_arm + 1, cross_row));
    EXPECT_NE(pass.ticket_code.find("CROSS AT COLUMN 100, ROW 100"), std::string::npos);
  }
}

}  // namespace
}  // namespace karvel::calibration
