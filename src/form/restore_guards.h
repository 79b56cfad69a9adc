#pragma once

#include "form/form.h"

namespace karvel {

// A restore writes every value behind the guards (`update` "no" silences
// the rules, `skip` 1 the message rule's repaint request) and lowers them
// however it ends.
class RestoreGuards {
 public:
  explicit RestoreGuards(Form& form) : form_(form) {
    form_.update = "no";
    form_.skip = 1;
  }
  ~RestoreGuards() { lower(); }
  RestoreGuards(const RestoreGuards&) = delete;
  RestoreGuards& operator=(const RestoreGuards&) = delete;

  void lower() {
    form_.skip = 0;
    form_.update = "yes";
  }

 private:
  Form& form_;
};

}  // namespace karvel
