#pragma once

#include <cstdint>

namespace karvel {

using Rgb = std::uint32_t;  // 0xRRGGBB

}  // namespace karvel
