#include "window/printed_view.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>

#include "window/accessible_names.h"

#include "calibration/printer_offset.h"
#include "form/copies.h"
#include "form/form.h"
#include "grade/page_grades.h"
#include "pass/paint_pass.h"
#include "window/copy_stepper.h"
#include "window/ticket_surface.h"

namespace karvel {
namespace {

constexpr double preview_pixels_per_inch = 72 * 1.54;

// Clear of every control and of each other, between the ticket area and
// the printer controls, above "clear fields": the zoom choice, then the
// stepper, wide enough for "copy 100000 of 100000" and ending left of the
// address.
constexpr QRect zoom_place(880, 420, 84, 24);
// Left of the printer controls, above the position readout, below the
// preview: the printer whose offset the view applies.
constexpr QRect printer_place(660, 398, 215, 22);
constexpr int stepper_left = 968, stepper_right = 1183;
constexpr int stepper_top = 420, stepper_height = 24;

// One wheel notch (120 eighths of a degree) pans this many device pixels.
constexpr int pan_per_notch = 60;

// Grades kept for the copies shown last: stepping back and forth among a
// few copies grades each once.
constexpr std::size_t kept_graded_copies = 8;

}  // namespace

PrintedView::PrintedView(TicketSurface* surface, QObject* parent) : QObject(parent), surface_(surface) {
  stepper_ = new CopyStepper(surface);
  stepper_->setGeometry(QRect(stepper_left, stepper_top, stepper_right - stepper_left, stepper_height));
  stepper_->hide();
  connect(stepper_, &CopyStepper::copyChosen, this, &PrintedView::showCopy);

  zoomChoice_ = new QComboBox(surface);
  zoomChoice_->setObjectName(QStringLiteral("printedZoom"));
  zoomChoice_->setToolTip(tr("Zoom of the printed ticket (Ctrl+wheel, Ctrl++, Ctrl+-, Ctrl+0 to fit); "
                             "100 % shows one printer dot on one screen pixel"));
  zoomChoice_->addItem(tr("Fit"), 0);
  for (int step : zoomSteps) zoomChoice_->addItem(tr("%1 %").arg(step * 100), step);
  zoomChoice_->setGeometry(zoom_place);
  nameComboBox(zoomChoice_, tr("zoom"), zoomChoice_->toolTip());
  zoomChoice_->hide();
  connect(zoomChoice_, &QComboBox::activated, this,
          [this](int index) { setZoom(zoomChoice_->itemData(index).toInt()); });

  printerChoice_ = new QComboBox(surface);
  printerChoice_->setObjectName(QStringLiteral("printedAsPrinter"));
  printerChoice_->setToolTip(tr("The ticket as designed, or as a printer prints it: with its calibration offset "
                                "applied, as PRINT sends it there"));
  printerChoice_->setGeometry(printer_place);
  nameComboBox(printerChoice_, tr("printed as"), printerChoice_->toolTip());
  printerChoice_->hide();
  refreshPrinters();
  connect(printerChoice_, &QComboBox::activated, this,
          [this](int index) { showAsPrintedBy(printerChoice_->itemData(index).toString()); });

  // Keyboard zoom anywhere in the window while the view is shown.
  struct Key {
    QList<QKeySequence> keys;
    void (PrintedView::*slot)();
  };
  const Key keys[] = {
      {{QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &PrintedView::zoomIn},
      {{QKeySequence::ZoomOut}, &PrintedView::zoomOut},
  };
  for (const Key& key : keys) {
    auto* action = new QAction(surface);
    action->setShortcuts(key.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, slot = key.slot] {
      if (shown_) (this->*slot)();
    });
    surface->addAction(action);
  }
  auto* fit = new QAction(surface);
  fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  fit->setShortcutContext(Qt::WindowShortcut);
  connect(fit, &QAction::triggered, this, [this] {
    if (shown_) setZoom(0);
  });
  surface->addAction(fit);
}

double PrintedView::scale() const { return preview_pixels_per_inch / geometry_.dots_per_inch; }

QRect PrintedView::viewport() const {
  return QRect(0, 0, std::max(1, static_cast<int>(std::lround(geometry_.page_width() * scale()))),
               std::max(1, static_cast<int>(std::lround(geometry_.page_height() * scale()))));
}

double PrintedView::devicePixelsPerDot() const {
  return zoom_ > 0 ? zoom_ : scale() * surface_->devicePixelRatioF();
}

void PrintedView::follow(const PaintResult& pass, const Form& form) {
  form_ = &form;
  geometry_ = render::geometry_of(form);
  copyCount_ = pass.print_info.empty() ? 0 : std::max(copy_count(form.setting(Setting::copies)) - pass.copies_left_out, 0);
  if (shown_) render();
}

void PrintedView::refreshPrinters() {
  printerChoice_->clear();
  printerChoice_->addItem(tr("as designed"), QString());
  const Result<calibration::OffsetTable> table = calibration::load_offsets();
  if (table) {
    for (const auto& [key, offset] : *table) {
      printerChoice_->addItem(tr("as %1 prints it (%2)")
                                  .arg(QString::fromStdString(key), QString::fromStdString(calibration::offset_text(offset))),
                              QString::fromStdString(key));
    }
  }
  const int index = printerChoice_->findData(printer_);
  if (index < 0) {
    showAsPrintedBy(QString());
    return;
  }
  printerChoice_->setCurrentIndex(index);
  if (shown_) render();  // its offset may have changed
}

void PrintedView::showAsPrintedBy(const QString& printer) {
  const int index = printerChoice_->findData(printer);
  printer_ = index < 0 ? QString() : printer;
  printerChoice_->setCurrentIndex(std::max(index, 0));
  if (shown_) render();
  emit copyShown();
}

void PrintedView::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  stepper_->setVisible(shown);
  zoomChoice_->setVisible(shown);
  printerChoice_->setVisible(shown);
  if (shown) {
    // In front of the slot drag's filter, installed after this view: a
    // press on the zoomed ticket pans it instead of moving a slot.
    surface_->installEventFilter(this);
    render();
  } else {
    surface_->removeEventFilter(this);
    panFrom_.reset();
    surface_->setPrintedTicket(QImage());
    surface_->update();
  }
  emit copyShown();
}

void PrintedView::showCopy(int copy) {
  copy_ = copy;
  if (shown_) render();
  emit copyShown();
}

void PrintedView::setZoom(int pixelsPerDot, std::optional<QPointF> around) {
  const QPointF at = around.value_or(QPointF(viewport().center()));
  const qreal ratio = surface_->devicePixelRatioF();
  // The dot under `at` before, and where it must stay after.
  const QPointF device = at * ratio;
  const QPointF dot = QPointF(zoom_ > 0 ? QPointF(pan_) : QPointF(0, 0)) + device / devicePixelsPerDot();
  zoom_ = std::max(pixelsPerDot, 0);
  pan_ = zoom_ > 0 ? clampedPan((dot - device / zoom_).toPoint()) : QPoint();
  const int index = zoomChoice_->findData(zoom_);
  if (index >= 0) zoomChoice_->setCurrentIndex(index);
  if (shown_) updateImage();
}

void PrintedView::zoomIn() { stepZoom(+1, std::nullopt); }
void PrintedView::zoomOut() { stepZoom(-1, std::nullopt); }

// The next step up, or down to the next step still larger than Fit, else Fit.
void PrintedView::stepZoom(int direction, std::optional<QPointF> around) {
  const double fit = scale() * surface_->devicePixelRatioF();
  if (direction > 0) {
    for (int step : zoomSteps) {
      if (step > zoom_ && step > devicePixelsPerDot() * 1.001) return setZoom(step, around);
    }
    return;
  }
  if (zoom_ == 0) return;
  int smaller = 0;
  for (int step : zoomSteps) {
    if (step < zoom_ && step > fit) smaller = step;
  }
  setZoom(smaller, around);
}

QPoint PrintedView::clampedPan(QPoint dot) const {
  if (zoom_ <= 0) return {};
  const qreal ratio = surface_->devicePixelRatioF();
  const int shownWide = static_cast<int>(std::ceil(viewport().width() * ratio / zoom_));
  const int shownHigh = static_cast<int>(std::ceil(viewport().height() * ratio / zoom_));
  return {std::clamp(dot.x(), 0, std::max(0, dots_.width - shownWide)),
          std::clamp(dot.y(), 0, std::max(0, dots_.height - shownHigh))};
}

void PrintedView::panTo(QPoint dot) {
  const QPoint clamped = clampedPan(dot);
  if (clamped == pan_) return;
  pan_ = clamped;
  if (shown_) updateImage();
}

bool PrintedView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != surface_ || !shown_) return QObject::eventFilter(watched, event);
  const qreal ratio = surface_->devicePixelRatioF();
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (!viewport().contains(wheel->position().toPoint())) return false;
      const QPoint delta = wheel->angleDelta();
      if (wheel->modifiers() & Qt::ControlModifier) {
        if (delta.y() != 0) stepZoom(delta.y() > 0 ? +1 : -1, wheel->position());
        return true;
      }
      if (zoom_ == 0) return false;
      // Shift turns the wheel sideways, as in most viewers.
      const bool sideways = (wheel->modifiers() & Qt::ShiftModifier) || delta.x() != 0;
      const int notches = sideways ? (delta.x() != 0 ? delta.x() : delta.y()) : delta.y();
      const int dots = -notches * pan_per_notch / 120 / zoom_;
      panTo(pan_ + (sideways ? QPoint(dots, 0) : QPoint(0, dots)));
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      if (zoom_ == 0 || !viewport().contains(press->position().toPoint())) return false;
      if (press->button() != Qt::LeftButton && press->button() != Qt::MiddleButton) return false;
      panFrom_ = press->position();
      panAtPress_ = pan_;
      surface_->setCursor(Qt::ClosedHandCursor);
      return true;
    }
    case QEvent::MouseMove: {
      if (!panFrom_) return false;
      const QPointF moved = (static_cast<QMouseEvent*>(event)->position() - *panFrom_) * ratio / zoom_;
      panTo(panAtPress_ - moved.toPoint());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!panFrom_) return false;
      panFrom_.reset();
      surface_->unsetCursor();
      return true;
    }
    default: return false;
  }
}

// At "Fit" the dots are scaled into the preview's size: below one pixel a
// dot smoothly, so averaging keeps thin bars visible; above it each dot
// takes whole pixels, so bars keep hard edges and a symbol still scans.
// Zoomed, each dot becomes a square of whole device pixels, so what shows
// is exactly what prints.
QImage PrintedView::shownImage() const {
  if (dots_.width <= 0 || dots_.height <= 0) return {};
  const QImage dots(dots_.pixels.data(), dots_.width, dots_.height, dots_.width, QImage::Format_Grayscale8);
  const qreal ratio = surface_->devicePixelRatioF();
  QImage image;
  if (zoom_ == 0) {
    const QSize size(std::max(1, qRound(dots_.width * scale() * ratio)), std::max(1, qRound(dots_.height * scale() * ratio)));
    const bool shrinking = size.width() < dots_.width;
    image = dots.scaled(size, Qt::IgnoreAspectRatio, shrinking ? Qt::SmoothTransformation : Qt::FastTransformation);
  } else {
    const QRect area = viewport();
    const int wide = static_cast<int>(std::ceil(area.width() * ratio / zoom_));
    const int high = static_cast<int>(std::ceil(area.height() * ratio / zoom_));
    const QRect shown = QRect(pan_, QSize(wide, high)).intersected(QRect(0, 0, dots_.width, dots_.height));
    image = dots.copy(shown).scaled(shown.size() * zoom_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  image.setDevicePixelRatio(ratio);
  return image;
}

void PrintedView::updateImage() {
  surface_->setPrintedTicket(shownImage());
  surface_->update();
}

std::vector<grade::SymbolGrade> PrintedView::gradeShownCopy(double growth) const {
  grade::GradeOptions options;
  options.growth = growth;
  options.dots_per_inch = geometry_.dots_per_inch;
  return grade::grade_page(page_, dots_, options);
}

const std::vector<grade::SymbolGrade>& PrintedView::shownCopyGrades() {
  static const std::vector<grade::SymbolGrade> none;
  if (page_.symbols.empty()) return none;  // nothing to grade, nor to tell apart
  if (!shownKey_) shownKey_ = shownContentKey();
  auto found = std::find_if(graded_.begin(), graded_.end(), [this](const GradedCopy& g) { return g.key == *shownKey_; });
  if (found == graded_.end()) {
    if (graded_.size() >= kept_graded_copies) graded_.erase(graded_.begin());
    graded_.push_back({*shownKey_, gradeShownCopy()});
    ++gradedCopies_;
  } else {
    std::rotate(found, found + 1, graded_.end());
  }
  std::vector<grade::SymbolGrade>& grades = graded_.back().grades;
  // The same symbols may stand elsewhere in the print text than when they
  // were graded: an edit of an earlier copy moves them.
  for (std::size_t i = 0; i < grades.size() && i < page_.symbols.size(); ++i) grades[i].offset = page_.symbols[i].offset;
  return grades;
}

// What the grades of the copy on show follow from: the dots, the
// resolution, and each symbol's kind, data, module, turn, place and bars.
// Not where its command lies in the print text, which says nothing of how
// it prints.
std::size_t PrintedView::shownContentKey() const {
  std::size_t key = qHashMulti(0, dots_.width, dots_.height, geometry_.dots_per_inch);
  key = qHashMulti(key, QByteArrayView(reinterpret_cast<const char*>(dots_.pixels.data()),
                                       static_cast<qsizetype>(dots_.pixels.size())));
  for (const render::PlacedSymbol& symbol : page_.symbols) {
    key = qHashMulti(key, static_cast<int>(symbol.symbology),
                     QByteArrayView(symbol.data.data(), static_cast<qsizetype>(symbol.data.size())), symbol.module_dots,
                     static_cast<int>(symbol.turn), symbol.anchor_x, symbol.anchor_y, symbol.bounds.x, symbol.bounds.y,
                     symbol.bounds.width, symbol.bounds.height, symbol.item_count);
    const std::size_t end = std::min(symbol.first_item + symbol.item_count, page_.items.size());
    for (std::size_t i = symbol.first_item; i < end; ++i) {
      if (const auto* bar = std::get_if<render::FilledRect>(&page_.items[i])) {
        key = qHashMulti(key, bar->x, bar->y, bar->width, bar->height);
      }
    }
  }
  return key;
}

// Only the copy on show is made and rendered, after the copies that stand
// for the settings the tickets before it leave in force (copy_job). Its
// offsets are moved to where it lies in the whole job.
void PrintedView::render() {
  copy_ = std::clamp(copy_, 0, std::max(copyCount_ - 1, 0));
  rendered_ = {};
  // A ticket no printer prints (a settings file can ask for 99 inches) is
  // not drawn: its page alone could take gigabytes, and the checks say why.
  const bool drawable = !render::size_beyond_printer(geometry_);
  // As a printer prints it: a copy of the form moved by its offset, as
  // PRINT moves what it sends there.
  const Form* source = form_;
  std::unique_ptr<Form> movedForm;
  offsetProblem_.clear();
  if (form_ && !printer_.isEmpty()) {
    const Result<calibration::PrinterOffset> offset = calibration::offset_of(printer_.toStdString());
    if (!offset) {
      offsetProblem_ = QString::fromStdString(offset.error().message);
    } else if (!offset->none()) {
      movedForm = std::make_unique<Form>(*form_);
      movedForm->on_change({});
      movedForm->on_repaint_request({});
      if (const Result<void> fits = calibration::move_by_offset(*movedForm, *offset); fits) {
        source = movedForm.get();
      } else {
        offsetProblem_ = QString::fromStdString(fits.error().message);
      }
    }
  }
  printerChoice_->setToolTip(offsetProblem_.isEmpty()
                                 ? tr("The ticket as designed, or as a printer prints it: with its calibration "
                                      "offset applied, as PRINT sends it there")
                                 : tr("shown as designed: %1").arg(offsetProblem_));
  if (source && copyCount_ > 0 && drawable) {
    const CopyJob job = copy_job(*source, copy_);
    rendered_ = render::render_ticket(job.bytes, job.ticket, geometry_);
    auto moved = [&job](std::size_t& offset) {
      if (offset != SIZE_MAX) offset = offset + static_cast<std::size_t>(job.job_offset) - job.start;
    };
    for (render::Page& page : rendered_.pages) {
      moved(page.end);
      for (std::size_t& offset : page.item_offsets) moved(offset);
      for (render::PlacedSymbol& symbol : page.symbols) moved(symbol.offset);
    }
    for (render::Finding& finding : rendered_.findings) moved(finding.offset);
  }
  if (rendered_.pages.empty()) {
    page_ = render::Page{drawable ? geometry_.page_width() : 1, drawable ? geometry_.page_height() : 1, {}, {}, true,
                         SIZE_MAX, {}};
  } else {
    page_ = std::move(rendered_.pages.front());
    rendered_.pages.clear();
  }
  dots_ = raster::rasterise(page_);
  shownKey_.reset();
  pan_ = clampedPan(pan_);  // the ticket may have shrunk
  stepper_->showCopy(copy_, copyCount_);
  updateImage();
}

}  // namespace karvel
