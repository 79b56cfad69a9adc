#pragma once
// The colours of the printer address: whether the printer is reachable.

#include "form/rgb.h"

namespace karvel {

inline constexpr Rgb colour_connected_now = 0x00AAFF;  // right after a successful connect
inline constexpr Rgb colour_connected = 0x00AAAA;
inline constexpr Rgb colour_disconnected = 0xFF0000;

}  // namespace karvel
