#include "check/ticket_check.h"

#include <gtest/gtest.h>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "render/job_renderer.h"

namespace karvel::check {
namespace {

TEST(Debug, Qr) {
  Form form;
  apply_startup_defaults(form);
  form.set_text(SlotField::font, 11, "QR4");
  form.set_text(SlotField::msg, 11, std::string(3000, 'A'));
  form.set_row(11, 0);
  form.set_column(11, 0);
  for (auto& f : check_ticket(form)) std::printf("%d %s %s\n", f.slot, f.code.c_str(), f.message.c_str());
}

}  // namespace
}  // namespace karvel::check
