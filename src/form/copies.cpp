/*
 * Converts the copies text to a whole count, giving 0 below 1 and capping at max_copies.
 */
#include "form/copies.h"

#include "form/val.h"

namespace karvel {

int copy_count(std::string_view copies) {
  double value = val(copies);
  if (!(value >= 1.0)) return 0;  // also NaN
  if (value >= max_copies) return max_copies;
  return static_cast<int>(value);
}

}  // namespace karvel
