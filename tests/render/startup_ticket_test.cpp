// The ticket the window opens with prints a Code 39 that reads back.

#include <gtest/gtest.h>

#include "form/form.h"
#include "pass/paint_pass.h"
#include "form/startup_defaults.h"
#include "render/job_renderer.h"
#include "raster/page_raster.h"
#include "symbol_reader.h"

namespace karvel::render {
namespace {

using raster::PageRaster;
using raster::rasterise;

TEST(StartupTicket, RendersWithReadableCode39) {
  Form form;
  apply_startup_defaults(form);
  const PaintResult paint = paint_pass(form);
  const RenderResult result = render_job(paint.print_info, geometry_of(form));
  ASSERT_EQ(result.pages.size(), 1u);
  EXPECT_TRUE(result.pages[0].closed);
  // Text is left out: its cell boxes would cover the bars they cross.
  const PageRaster raster = rasterise(result.pages[0], {.text = false});
  const auto read = testing::read_symbol(raster, ZXing::BarcodeFormat::Code39);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, form.slot(11).msg);
}

TEST(StartupTicket, EveryCopyIsAPage) {
  Form form;
  apply_startup_defaults(form);
  form.set_setting(Setting::copies, "3");
  const RenderResult result = render_job(paint_pass(form).print_info, geometry_of(form));
  EXPECT_EQ(result.pages.size(), 3u);
}

}  // namespace
}  // namespace karvel::render
