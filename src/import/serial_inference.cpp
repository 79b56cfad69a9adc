/*
 * Infers a serial run from a series of tickets. The first ticket fixes the slot layout and each
 * slot's starting message. Each later ticket passed to add must match that layout, and every slot
 * must advance by one fixed step. The second ticket decides that step, and each later one must
 * print exactly the next value.
 */
#include "import/serial_inference.h"

#include <cstdlib>

#include "encoders/serial_numbers.h"
#include "form/val.h"

namespace karvel::import {

SerialInference::SerialInference(const TicketLayout& first) : layout_(first.slots) {
  for (ImportedSlot& slot : layout_) {
    // Both first and current start at the first ticket's message; the step stays unknown until a
    // second ticket arrives.
    numbers_.push_back({slot.values.msg, slot.values.msg, std::nullopt});
    slot.data.clear();
  }
}

std::optional<std::string> SerialInference::add(const TicketLayout& next) {
  if (next.slots.size() != layout_.size()) {
    return "it has " + std::to_string(next.slots.size()) + " slots, not " + std::to_string(layout_.size());
  }
  // Works on a copy, so a ticket rejected partway leaves numbers_ untouched.
  std::vector<Number> advanced = numbers_;
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    const ImportedSlot& slot = next.slots[i];
    const std::string where = "slot " + std::to_string(i);
    if (!same_layout(layout_[i], slot)) return where + " is laid out differently";
    Number& n = advanced[i];
    const std::string& printed = slot.data;
    if (!n.step) {
      if (printed == n.current) {
        n.step = 0;
      } else {
        // The step is the difference of the two integer values, so "7" after "5" gives 2; a zero
        // step for differing text is rejected.
        const long long step = saturating_add(integer_value(printed), -integer_value(n.current));
        if (step == 0 || std::llabs(step) > largest_increment) {
          return where + " prints '" + printed + "' after '" + n.current + "'";
        }
        n.step = step;
      }
    }
    const std::string expected =
        *n.step == 0 ? n.current : data_text(n.current, std::to_string(*n.step), 1).text;
    if (printed != expected) return where + " prints '" + printed + "' where '" + expected + "' would follow";
    n.current = expected;
  }
  numbers_ = std::move(advanced);
  // Starts at 1, counting the first ticket.
  ++copies_;
  return std::nullopt;
}

std::vector<InferredSerial> SerialInference::serials() const {
  std::vector<InferredSerial> out;
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    const Number& n = numbers_[i];
    // Slots with no decided step or a zero step are left out.
    if (n.step && *n.step != 0) out.push_back({static_cast<int>(i), n.first, *n.step});
  }
  return out;
}

}  // namespace karvel::import
