#pragma once
// Print that falls into a stock's keep-clear areas (stock/stock.h): for
// each slot and area, how many of the slot's printed dots lie inside it,
// counted on the picture the rasteriser draws of the slot's elements.

#include <functional>
#include <optional>
#include <vector>

#include "check/ticket_finding.h"
#include "render/page.h"
#include "stock/stock.h"

namespace karvel::check {

// `slot_of` names the slot whose command made an item (by its offset).
// One warning, "keep_clear", per slot and area it prints into:
// "38 dots inside the keep-clear area 'stub perforation'".
void check_keep_clear(const render::Page& page, const std::function<std::optional<int>(std::size_t)>& slot_of,
                      const std::vector<stock::KeepClearArea>& areas, std::vector<TicketFinding>& findings);

}  // namespace karvel::check
