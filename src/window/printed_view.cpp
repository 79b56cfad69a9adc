#include "window/printed_view.h"

#include <algorithm>

#include <QPainter>

#include "form/copies.h"
#include "form/form.h"
#include "painter/page_painter.h"
#include "pass/paint_pass.h"
#include "window/copy_stepper.h"
#include "window/ticket_surface.h"

namespace karvel {
namespace {

constexpr double preview_pixels_per_inch = 72 * 1.54;

// Clear of every control: between the ticket area and the printer
// controls, above "clear fields".
constexpr QRect stepper_place(990, 420, 124, 24);

}  // namespace

PrintedView::PrintedView(TicketSurface* surface, QObject* parent) : QObject(parent), surface_(surface) {
  stepper_ = new CopyStepper(surface);
  stepper_->setGeometry(stepper_place);
  stepper_->hide();
  connect(stepper_, &CopyStepper::copyChosen, this, &PrintedView::showCopy);
}

double PrintedView::scale() const { return preview_pixels_per_inch / geometry_.dots_per_inch; }

void PrintedView::follow(const PaintResult& pass, const Form& form) {
  job_ = &pass.print_info;
  geometry_ = render::geometry_of(form);
  copyCount_ = pass.print_info.empty() ? 0 : std::max(copy_count(form.setting(Setting::copies)) - pass.copies_left_out, 0);
  if (shown_) render();
}

void PrintedView::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  stepper_->setVisible(shown);
  if (shown) {
    render();
  } else {
    surface_->setPrintedTicket(QImage());
    surface_->update();
  }
}

// Drawn straight at the screen's pixels: bars keep hard edges on whole
// pixels, as the head prints them, so a symbol stays readable.
QImage PrintedView::shownImage() const {
  const qreal ratio = surface_->devicePixelRatioF();
  const double pixels = scale() * ratio;
  QImage image(std::max(1, qRound(page_.width * pixels)), std::max(1, qRound(page_.height * pixels)),
               QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(pixels, pixels);
  paintPage(painter, page_);
  painter.end();
  image.setDevicePixelRatio(ratio);
  return image;
}

void PrintedView::showCopy(int copy) {
  copy_ = copy;
  if (shown_) render();
}

// Only the copy on show is rendered; the tickets before it are read for
// the settings they leave in force, never drawn.
void PrintedView::render() {
  copy_ = std::clamp(copy_, 0, std::max(copyCount_ - 1, 0));
  rendered_ = job_ ? render::render_ticket(*job_, static_cast<std::size_t>(copy_), geometry_) : render::RenderResult{};
  if (rendered_.pages.empty()) {
    page_ = render::Page{geometry_.page_width(), geometry_.page_height(), {}, {}, true};
  } else {
    page_ = std::move(rendered_.pages.front());
    rendered_.pages.clear();
  }
  stepper_->showCopy(copy_, copyCount_);
  surface_->setPrintedTicket(shownImage());
  surface_->update();
}

}  // namespace karvel
