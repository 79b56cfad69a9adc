#pragma once

#include <algorithm>

namespace karvel {

// A slider's position: minimum 0, a maximum, and a value kept within
// [0, maximum]. A maximum below the minimum leaves the range [0, 0].
class Slider {
 public:
  int value() const { return value_; }
  int maximum() const { return maximum_; }

  // Both return true when the value moved (the slider's value-changed event).
  bool set_value(int value) {
    int clamped = std::clamp(value, 0, std::max(maximum_, 0));
    if (clamped == value_) return false;
    value_ = clamped;
    return true;
  }
  bool set_maximum(int maximum) {
    maximum_ = maximum;
    return set_value(value_);
  }

  bool operator==(const Slider&) const = default;

 private:
  int value_ = 0;
  int maximum_ = 0;
};

}  // namespace karvel
