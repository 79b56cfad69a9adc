#pragma once
// Reads a PNG the server wrote back into dots, as a scanner sees the ticket.

#include <optional>
#include <string>

#include "render/page_raster.h"

namespace karvel::test {

std::optional<render::PageRaster> read_png(const std::string& path);

}  // namespace karvel::test
