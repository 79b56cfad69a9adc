#pragma once
// The printer a job goes to when no address is typed, said once for the
// window's printer link and the command line.

#include <string>
#include <string_view>

namespace karvel {

inline constexpr std::string_view default_printer_host = "127.0.0.1";

// The typed address; an empty one means the default.
inline std::string printer_host_or_default(std::string_view typed) {
  return std::string(typed.empty() ? default_printer_host : typed);
}

}  // namespace karvel
