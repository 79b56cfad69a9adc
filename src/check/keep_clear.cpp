/*
 * Each slot's share of the first page is drawn on its own: the page's items are grouped by the
 * slot whose command made them, each group is rasterised as a page the size of the whole ticket,
 * and the black dots inside every keep-clear area are counted. Because each slot gets its own
 * picture, a finding names only the slot whose print lands in the area.
 */
#include "check/keep_clear.h"

#include <algorithm>
#include <map>

#include "raster/page_raster.h"

namespace karvel::check {

void check_keep_clear(const render::Page& page, const std::function<std::optional<int>(std::size_t)>& slot_of,
                      const std::vector<stock::KeepClearArea>& areas, std::vector<TicketFinding>& findings) {
  // With no areas there is nothing to count, so no grouping or rasterising is done.
  if (areas.empty()) return;
  std::map<int, render::Page> by_slot;
  // The loop stops at the shorter of items and item_offsets. An item whose offset lies in no
  // slot's range is dropped.
  for (std::size_t i = 0; i < page.items.size() && i < page.item_offsets.size(); ++i) {
    const std::optional<int> slot = slot_of(page.item_offsets[i]);
    if (!slot) continue;
    // Each slot's page takes the full page size, so its dots sit where they would on the whole
    // ticket.
    render::Page& own = by_slot[*slot];
    own.width = page.width;
    own.height = page.height;
    own.items.push_back(page.items[i]);
    own.item_offsets.push_back(page.item_offsets[i]);
  }
  for (const auto& [slot, own] : by_slot) {
    const raster::PageRaster dots = raster::rasterise(own);
    for (const stock::KeepClearArea& area : areas) {
      // Clipping example: an area at x = -10 with width 30 gives left 0 and right 20. An area
      // wholly off the raster gives an empty range, so no dots are counted and no finding is made.
      const int left = std::max(area.x, 0);
      const int top = std::max(area.y, 0);
      const int right = std::min(area.x + area.width, dots.width);
      const int bottom = std::min(area.y + area.height, dots.height);
      long long inside = 0;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) inside += dots.black(x, y) ? 1 : 0;
      }
      // The map runs in ascending slot order, so findings come out by slot and then by the order
      // of the areas.
      if (inside == 0) continue;
      findings.push_back({slot, FindingKind::keep_clear,
                          std::to_string(inside) + (inside == 1 ? " dot" : " dots") +
                              " inside the keep-clear area '" + area.name + "'"});
    }
  }
}

}  // namespace karvel::check
