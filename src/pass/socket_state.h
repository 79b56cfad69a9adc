#pragma once

#include <string>

namespace karvel {

// The printer socket as the pass sees it: connected means the socket says
// so and holds a non-empty address.
struct SocketState {
  bool is_connected = false;
  std::string address;
  bool connected() const { return is_connected && !address.empty(); }
};

}  // namespace karvel
