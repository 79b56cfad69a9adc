#pragma once
// Turning an element about its anchor. Local coordinates run right (u)
// and down (v) from the anchor as the element reads unturned.

#include "render/page.h"

namespace karvel::render {

// The page rectangle that the local rectangle `r` covers once the element
// is turned by `turn` about (anchor_x, anchor_y).
FilledRect turned(const FilledRect& r, double anchor_x, double anchor_y, Turn turn);

}  // namespace karvel::render
