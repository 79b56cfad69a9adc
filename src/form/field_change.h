#pragma once
// What changed on the form, for whoever shows it (the window copies the
// value into its control).

#include <variant>

namespace karvel {

enum class SlotField { row, column, font, height, width, sd, rot, msg, inc };
enum class Setting { dpi, twidth, tlength, copies, encoding, ip_address };

struct SlotFieldChanged {
  SlotField field;
  int slot;
  bool operator==(const SlotFieldChanged&) const = default;
};

struct SettingChanged {
  Setting setting;
  bool operator==(const SettingChanged&) const = default;
};

// The slot's "get graphics" button was shown or hidden.
struct GetFileVisibilityChanged {
  int slot;
  bool operator==(const GetFileVisibilityChanged&) const = default;
};

using FieldChange = std::variant<SlotFieldChanged, SettingChanged, GetFileVisibilityChanged>;

}  // namespace karvel
