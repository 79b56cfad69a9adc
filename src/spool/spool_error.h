#pragma once

#include <stdexcept>

namespace karvel::spool {

// The spooler could not be reached, or refused a request; the message is
// the spooler's own where it gave one.
class SpoolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace karvel::spool
