// Text and pictures that pass the page's edges: the dots that land on the
// page are the dots they draw there on a page large enough to hold them
// whole, cut down, whichever way they are turned and wherever they lie.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/page_raster.h"

namespace karvel::raster {
namespace {

using render::Bitmap;
using render::Page;
using render::PageItem;
using render::TextRun;
using render::Turn;

constexpr int page_width = 120, page_height = 80;
// Room around the small page on the large one: more than any item reaches.
constexpr int margin = 400;

PageItem text_at(double x, double y, Turn turn) {
  TextRun run;
  run.text = "Hgy&M";
  run.characters = run.text.size();
  run.font = "F6";
  run.face = "menlo";
  run.x = x;
  run.y = y;
  run.cell_width = 40;
  run.cell_height = 60;
  run.turn = turn;
  return run;
}

PageItem picture_at(double x, double y, Turn turn) {
  Bitmap picture;
  picture.x = x;
  picture.y = y;
  picture.width = 70;
  picture.height = 45;
  picture.turn = turn;
  // No two rows or columns alike, so a misplaced one shows.
  for (int v = 0; v < picture.height; ++v) {
    for (int u = 0; u < picture.width; ++u) picture.dark.push_back((u * 7 + v * 3 + u * v) % 5 < 2);
  }
  return picture;
}

PageRaster drawn(PageItem item, int width, int height) {
  Page page;
  page.width = width;
  page.height = height;
  page.items.push_back(std::move(item));
  page.item_offsets.push_back(0);
  return rasterise(page);
}

// The small page's part of the large page.
std::vector<std::uint8_t> cut(const PageRaster& large) {
  std::vector<std::uint8_t> dots;
  for (int y = margin; y < margin + page_height; ++y) {
    for (int x = margin; x < margin + page_width; ++x) dots.push_back(large.black(x, y) ? 0 : 255);
  }
  return dots;
}

TEST(ClippedDrawing, DotsOnThePageAreThoseOfTheWholeItem) {
  struct Place {
    double x, y;
  };
  // Across each edge and corner, inside, and wholly outside each side.
  const Place places[] = {{-30.25, 10}, {100.25, 20}, {40, -35.75}, {50, 60}, {-40, -50}, {110, 70},
                          {20, 20},     {-250, 30},   {300, 30},    {30, -250}, {30, 300}};
  const Turn turns[] = {Turn::none, Turn::clockwise, Turn::half, Turn::counter_clockwise};
  int dark_places = 0;
  for (const auto make : {text_at, picture_at}) {
    for (const Place& place : places) {
      for (const Turn turn : turns) {
        const PageRaster small = drawn(make(place.x, place.y, turn), page_width, page_height);
        const PageRaster large =
            drawn(make(place.x + margin, place.y + margin, turn), page_width + 2 * margin, page_height + 2 * margin);
        ASSERT_EQ(small.pixels, cut(large))
            << (make == text_at ? "text" : "picture") << " at " << place.x << ", " << place.y << " turned "
            << static_cast<int>(turn);
        for (std::uint8_t dot : small.pixels) {
          if (dot == 0) {
            ++dark_places;
            break;
          }
        }
      }
    }
  }
  // Most places put some of the item on the page.
  EXPECT_GT(dark_places, 30);
}

}  // namespace
}  // namespace karvel::raster
