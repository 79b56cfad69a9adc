/*
 * Holds the stock library and the chosen stock, and wires them into the window: a Stock menu of
 * exclusive checkable choices, a View action that hides or shows the artwork, and an underlay
 * painted under the ticket surface. take is the one path by which a stock becomes current, whether
 * the operator picks it, a save finishes, or a recovered or recent file brings one back. It loads
 * the artwork, passes the keep-clear areas to the preview, records the name in the session and
 * rechecks the menu. Saving reads the library anew and rebuilds the menu before choosing the saved
 * stock.
 */
#include "window/stock_feature.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include "form/form.h"
#include "form/slot_limits.h"
#include "form/val.h"
#include "window/calibration_dialog.h"
#include "window/files_feature.h"
#include "window/form_files.h"
#include "window/menu_bar.h"
#include "window/preview_feature.h"
#include "window/printed_view.h"
#include "window/printing_feature.h"
#include "window/session_store.h"
#include "window/ticket_surface.h"
#include "window/window_parts.h"

namespace karvel {
namespace {

// The layout preview's pixels per inch, whatever the resolution.
constexpr double stock_preview_pixels_per_inch = 72 * 1.54;

// fromStdString reads the library's bytes as UTF-8.
QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

}  // namespace

StockFeature::StockFeature(WindowParts& parts, PreviewFeature& preview, FilesFeature& files, PrintingFeature& printing,
                           QObject* parent)
    : QObject(parent),
      parts_(parts),
      preview_(preview),
      files_(files),
      printing_(printing),
      library_(stock::load_stock_library()) {
  menu_ = parts_.menus->addMenu(tr("&Stock"));
  menu_->setObjectName(QStringLiteral("StockMenu"));
  menu_->menuAction()->setObjectName(QStringLiteral("StockMenu"));
  // Exclusive, so checking one stock unchecks the rest.
  choices_ = new QActionGroup(this);
  choices_->setExclusive(true);
  fillMenu();

  // Without a View menu, the artwork toggle goes into the Stock menu instead.
  QMenu* view = parts_.menus->findChild<QMenu*>(QStringLiteral("ViewMenu"));
  showArtwork_ = (view ? view : menu_)->addAction(tr("Show Stock Artwork"));
  showArtwork_->setObjectName(QStringLiteral("ViewStockArtwork"));
  showArtwork_->setCheckable(true);
  showArtwork_->setChecked(true);
  // Toggling only repaints; paintUnder reads the check state on each paint.
  connect(showArtwork_, &QAction::toggled, parts_.surface, qOverload<>(&QWidget::update));

  // The surface calls paintUnder on every paint; the destructor clears this callback so the
  // surface never calls into a destroyed feature.
  parts_.surface->setUnderlay([this](QPainter& painter, bool printed) { paintUnder(painter, printed); });
  // A recovered form comes back with its stock; its size is already the form's.
  connect(&files_, &FilesFeature::stockRecovered, this, [this](const QString& name) { take(name, false); });
  // So does a recent file with the stock it was opened or saved with; its
  // size is the file's.
  connect(files_.files(), &FormFiles::stockRecalled, this, [this](const QString& name) { take(name, false); });
  // Each fault found while reading the library becomes a file notice.
  for (const std::string& fault : library_.faults) parts_.showFileNotice(text(fault));
}

StockFeature::~StockFeature() { parts_.surface->setUnderlay({}); }

void StockFeature::fillMenu() {
  menu_->clear();
  // The group's old actions are dropped before the rebuild, so after a save no stale choice stays
  // in the exclusive group.
  for (QAction* action : choices_->actions()) choices_->removeAction(action);
  auto addChoice = [this](const QString& caption, const QString& name) {
    QAction* action = menu_->addAction(caption);
    action->setCheckable(true);
    action->setData(name);
    // The check follows current_, with "No Stock" checked when none is chosen.
    action->setChecked(current_ ? text(current_->name) == name : name.isEmpty());
    choices_->addAction(action);
    connect(action, &QAction::triggered, this, [this, name] { choose(name); });
  };
  addChoice(tr("No Stock"), QString());
  menu_->addSeparator();
  for (std::size_t i = 0; i < library_.stocks.size(); ++i) {
    const stock::Stock& stock = library_.stocks[i];
    // library_.user runs in step with stocks and marks the operator's own.
    addChoice(text(stock.name) + (library_.user[i] ? tr(" (yours)") : QString()), text(stock.name));
  }
  menu_->addSeparator();
  QAction* save = menu_->addAction(tr("Save as Stock…"));
  save->setObjectName(QStringLiteral("StockSaveAs"));
  connect(save, &QAction::triggered, this, &StockFeature::saveAsStockAsked);
  QAction* opacity = menu_->addAction(tr("Artwork Opacity…"));
  opacity->setObjectName(QStringLiteral("StockArtworkOpacity"));
  connect(opacity, &QAction::triggered, this, &StockFeature::opacityAsked);
  menu_->addSeparator();
  QAction* calibration = menu_->addAction(tr("Printer Calibration…"));
  calibration->setObjectName(QStringLiteral("PrinterCalibration"));
  connect(calibration, &QAction::triggered, this, &StockFeature::calibrationAsked);
  QAction* ticket = menu_->addAction(tr("Print Calibration Ticket"));
  ticket->setObjectName(QStringLiteral("PrintCalibrationTicket"));
  connect(ticket, &QAction::triggered, &printing_, &PrintingFeature::printCalibrationTicket);
}

// Picked from the menu or by a caller, so the stock's size is typed into the form.
bool StockFeature::choose(const QString& name) { return take(name, true); }

bool StockFeature::take(const QString& name, bool typeSize) {
  std::optional<stock::Stock> chosen;
  if (!name.isEmpty()) {
    chosen = stock::find_stock(library_, name.toStdString());
    // An unknown name returns here and changes nothing, not even current_.
    if (!chosen) return false;
    // Typed in as the operator would: every rule fires, one undo step.
    if (typeSize) parts_.historyStep([this, &chosen] { stock::apply_stock(parts_.form, *chosen); });
  }
  // Without typeSize, as for recovered and recalled files, the form keeps its own size and only
  // the stock is recorded.
  current_ = chosen;
  artwork_ = QImage();
  if (current_ && !current_->artwork.empty()) {
    artwork_ = QImage(text(current_->artwork));
    // A failed load leaves a null image, so only the keep-clear outlines are drawn.
    if (artwork_.isNull()) parts_.showFileNotice(tr("The stock's artwork %1 could not be read").arg(text(current_->artwork)));
  }
  // Choosing a stock always turns its artwork back on.
  showArtwork_->setChecked(true);
  preview_.setKeepClear(current_ ? current_->keep_clear : std::vector<stock::KeepClearArea>{});
  files_.session()->setStock(current_ ? current_->name : std::string());
  files_.session()->noteChange();
  // Actions are rechecked by their data, so a take not started from the menu also shows; an empty
  // name checks "No Stock".
  for (QAction* action : choices_->actions()) action->setChecked(action->data().toString() == name);
  preview_.repaintRequest();
  parts_.surface->update();
  emit stockChosen();
  return true;
}

bool StockFeature::saveAsStock(const QString& name) {
  // Size and resolution come from the form; sensing, artwork and areas are carried over only when
  // a stock is current.
  stock::Stock stock = stock::stock_of_form(parts_.form, name.toStdString());
  if (current_) {
    stock.sensing = current_->sensing;
    stock.artwork = current_->artwork;
    stock.keep_clear = current_->keep_clear;
  }
  const Result<std::filesystem::path> saved = stock::save_user_stock(stock);
  // A failed save leaves the library, the menu and the current stock as they were.
  if (!saved) {
    parts_.showFileNotice(tr("The stock was not saved: %1").arg(text(saved.error().message)));
    return false;
  }
  // Read anew so that choose can find the saved stock by name and the menu lists it.
  library_ = stock::load_stock_library();
  fillMenu();
  // False when the reloaded library holds no stock of that name.
  return choose(name);
}

void StockFeature::setArtworkOpacity(double opacity) {
  // Out-of-range values are clamped, so 1.5 becomes 1 and -0.2 becomes 0.
  opacity_ = std::clamp(opacity, 0.0, 1.0);
  parts_.surface->update();
}

// The artwork at the ticket's true size from its top-left corner, and the
// keep-clear areas outlined, where the layout preview or the printed view
// puts the ticket's dots.
void StockFeature::paintUnder(QPainter& painter, bool printed) const {
  if (!current_ || !showArtwork_->isChecked()) return;
  const Form& form = parts_.form;
  const int per_inch = dots_per_inch(form.setting(Setting::dpi));
  // For example, at 200 dots per inch, 110.88 / 200 gives about 0.55 pixels per dot.
  double scale = stock_preview_pixels_per_inch / per_inch;  // pixels per dot
  QPointF origin(0, 0);
  PrintedView* view = preview_.printedView();
  if (printed && view) {
    // Zoom 0 takes the view's own scale with no pan. Otherwise zoom divided by the device pixel
    // ratio gives logical pixels per dot, and the pan, in dots, moves the origin up and left.
    if (view->zoom() == 0) {
      scale = view->scale();
    } else {
      scale = view->zoom() / parts_.surface->devicePixelRatioF();
      origin = -QPointF(view->pan()) * scale;
    }
  }
  // The ticket's length runs across and its width down: inches times dots per inch times pixels
  // per dot.
  const QRectF ticket(origin, QSizeF(val(form.setting(Setting::tlength)) * per_inch * scale,
                                     val(form.setting(Setting::twidth)) * per_inch * scale));
  if (!artwork_.isNull()) {
    painter.setOpacity(opacity_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The artwork is stretched to the ticket's rectangle, whatever its own size.
    painter.drawImage(ticket, artwork_);
    // Opacity is reset so the outlines after it draw at full strength.
    painter.setOpacity(1.0);
  }
  QPen pen(QColor(0xd0, 0x00, 0xa0));
  pen.setStyle(Qt::DashLine);
  // A cosmetic pen keeps the dashes one pixel wide at any scale.
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const stock::KeepClearArea& area : current_->keep_clear) {
    // Areas are in dots, scaled like the ticket and moved by the same origin.
    painter.drawRect(QRectF(origin + QPointF(area.x, area.y) * scale, QSizeF(area.width, area.height) * scale));
  }
}

void StockFeature::saveAsStockAsked() {
  bool ok = false;
  const QString name = QInputDialog::getText(parts_.window, tr("Save as Stock"),
                                             tr("The stock's name (its size, resolution, artwork and areas are kept):"),
                                             QLineEdit::Normal, current_ ? text(current_->name) : QString(), &ok);
  // Cancel or an empty name saves nothing.
  if (ok && !name.isEmpty()) saveAsStock(name);
}

void StockFeature::opacityAsked() {
  bool ok = false;
  const int percent = QInputDialog::getInt(parts_.window, tr("Artwork Opacity"), tr("Opacity of the stock's artwork (%):"),
                                           static_cast<int>(opacity_ * 100 + 0.5), 0, 100, 5, &ok);
  if (ok) setArtworkOpacity(percent / 100.0);
}

void StockFeature::calibrationAsked() {
  // exec blocks until the dialog closes, and its ticket request goes to the same printing path as
  // the menu item.
  CalibrationDialog dialog(parts_.controls.ip_address->text(), parts_.window);
  connect(&dialog, &CalibrationDialog::printTicketRequested, &printing_, &PrintingFeature::printCalibrationTicket);
  dialog.exec();
  // The printed view offers the printers as their offsets now stand.
  if (PrintedView* view = preview_.printedView()) view->refreshPrinters();
}

}  // namespace karvel
