#include "encoders/serial_numbers.h"

#include <cmath>
#include <limits>

#include "form/val.h"

namespace karvel {
namespace {

bool is_serial(std::string_view msg) { return !msg.empty() && msg.back() == '~'; }

}  // namespace

DataText data_text(std::string_view msg, std::string_view inc, int copy_index) {
  if (is_serial(msg)) {
    std::int64_t value = saturate_to_int64(std::trunc(val(msg) + copy_index));
    return {std::to_string(value), std::nullopt};
  }
  if (val(inc) != 0.0 && copy_index > 0) {
    std::string next = std::to_string(saturating_add(integer_value(msg), integer_value(inc)));
    return {next, next};
  }
  return {std::string(msg), std::nullopt};
}

std::int64_t advanced_value(std::int64_t value, std::int64_t step, std::int64_t times) {
  // Every step has the same sign, so the steps saturate once and stay
  // there: the exact sum, clamped, is what one saturating step at a time
  // gives. 128 bits hold any int64 plus any int64 times any int64 count.
  __extension__ using Wide = __int128;
  const Wide sum = static_cast<Wide>(value) + static_cast<Wide>(step) * times;
  if (sum > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (sum < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(sum);
}

std::string copy_message(std::string_view msg, std::string_view inc, int copy_index) {
  if (is_serial(msg) || val(inc) == 0.0 || copy_index < 2) return std::string(msg);
  return std::to_string(advanced_value(integer_value(msg), integer_value(inc), copy_index - 1));
}

std::optional<std::int64_t> printed_number(std::string_view msg, std::string_view inc, int copy_index) {
  if (is_serial(msg)) return saturate_to_int64(std::trunc(val(msg) + copy_index));
  if (val(inc) == 0.0 || copy_index < 1) return std::nullopt;
  return advanced_value(integer_value(msg), integer_value(inc), copy_index);
}

bool varies_by_copy(std::string_view msg, std::string_view inc) { return is_serial(msg) || val(inc) != 0.0; }

std::optional<RunEnd> run_end(std::string_view msg, std::string_view inc, int copies) {
  if (is_serial(msg) || val(inc) == 0.0 || copies < 1) return std::nullopt;
  const std::int64_t step = integer_value(inc);
  const std::int64_t first = integer_value(msg);
  // The first copy prints the message as it is; each later one adds a step.
  std::string last = copies > 1 ? std::to_string(advanced_value(first, step, copies - 1)) : std::string(msg);
  std::string next = std::to_string(advanced_value(first, step, copies));
  if (next == msg) return std::nullopt;
  return RunEnd{std::move(last), std::move(next)};
}

}  // namespace karvel
