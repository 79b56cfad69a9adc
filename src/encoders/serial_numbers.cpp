#include "encoders/serial_numbers.h"

#include <cmath>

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

bool varies_by_copy(std::string_view msg, std::string_view inc) { return is_serial(msg) || val(inc) != 0.0; }

std::optional<RunEnd> run_end(std::string_view msg, std::string_view inc, int copies) {
  if (is_serial(msg) || val(inc) == 0.0 || copies < 1) return std::nullopt;
  const std::int64_t step = integer_value(inc);
  std::int64_t value = integer_value(msg);
  // The first copy prints the message as it is; each later one adds a step.
  std::string last(msg);
  for (int copy = 1; copy < copies; ++copy) value = saturating_add(value, step);
  if (copies > 1) last = std::to_string(value);
  std::string next = std::to_string(saturating_add(value, step));
  if (next == msg) return std::nullopt;
  return RunEnd{std::move(last), std::move(next)};
}

}  // namespace karvel
