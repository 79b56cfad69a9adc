#pragma once
// Reads a PNG the server wrote back into dots, as a scanner sees the ticket.

#include <optional>
#include <string>

#include "raster/page_raster.h"

namespace karvel::test {

std::optional<raster::PageRaster> read_png(const std::string& path);

}  // namespace karvel::test
