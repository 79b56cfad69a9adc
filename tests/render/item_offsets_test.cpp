#include <gtest/gtest.h>

#include "render/job_renderer.h"

namespace karvel::render {
namespace {

// Every page item names the offset of the command that made it, so the
// checks can tell which slot's code drew it.
TEST(ItemOffsets, EachItemNamesItsCommand) {
  const std::string job = "<RC10,10><F2>AB<RC40,10><X2><oP50>^A1^<RC90,10><F3>CD<p>";
  const RenderResult result = render_job(job);
  ASSERT_EQ(result.pages.size(), 1u);
  const Page& page = result.pages[0];
  ASSERT_EQ(page.item_offsets.size(), page.items.size());
  ASSERT_GE(page.items.size(), 4u);
  EXPECT_EQ(page.item_offsets.front(), job.find("AB"));
  EXPECT_EQ(page.item_offsets.back(), job.find("CD"));
  for (std::size_t i = 1; i + 1 < page.items.size(); ++i) {
    EXPECT_TRUE(std::holds_alternative<FilledRect>(page.items[i]));
    EXPECT_EQ(page.item_offsets[i], job.find("<oP50>"));
  }
}

}  // namespace
}  // namespace karvel::render
