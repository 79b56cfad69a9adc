#include "window/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "form/startup_defaults.h"
#include "window/accessible_names.h"
#include "window/color_scheme.h"
#include "printer/printer_link.h"
#include "window/file_dialogs.h"
#include "window/files_feature.h"
#include "window/fitting_label.h"
#include "window/focus_ring.h"
#include "window/form_binding.h"
#include "window/form_history.h"
#include "window/import_feature.h"
#include "window/menu_bar.h"
#include "window/merge_feature.h"
#include "window/preview_feature.h"
#include "window/print_run_feature.h"
#include "window/printing_feature.h"
#include "window/stock_feature.h"
#include "window/screen_fit.h"
#include "window/status_line.h"
#include "window/ticket_surface.h"
#include "window/wheel_guard.h"
#include "window/window_parts.h"

namespace karvel {
namespace {

constexpr int content_width = 1333;
constexpr int content_height = 871;

// The fixed layout inside a scroll area: on a screen smaller than the
// layout the content scrolls; at full size the area adds no frame, no bars
// and no offset, so every control keeps its pixel.
QScrollArea* scrolling(QWidget* content) {
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("content_scroller"));
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);  // not a stop in the focus order
  area->setWidgetResizable(true);
  content->setMinimumSize(content_width, content_height);
  area->setWidget(content);
  return area;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent, quint16 printerPort)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  installAccessibleNames();
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QStringLiteral("karvel viewer 006"));

  menuBar_ = new MenuBar(this);
  setMenuBar(menuBar_);
  connect(menuBar_, &MenuBar::quitRequested, this, &QWidget::close);

  surface_ = new TicketSurface(this);
  surface_->setObjectName(QStringLiteral("surface"));
  setCentralWidget(scrolling(surface_));
  controls_ = createWindowControls(surface_);
  nameControls(controls_, surface_);
  keepFieldsWhite(surface_);
  for (const char* name : {"error", "Label2", "Label09"}) {
    if (auto* label = surface_->findChild<QLabel*>(QString::fromLatin1(name))) FittingLabel::install(label);
  }

  // Content 1333 × 871 below the menu bar; the controls keep their places.
  resize(content_width, content_height + menuBar_->sizeHint().height());
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);

  history_ = new FormHistory(form_, this);
  parts_ = std::make_unique<WindowParts>(this, form_, menuBar_, surface_, controls_, history_,
                                         std::make_unique<QtFileDialogs>(this));
  preview_ = std::make_unique<PreviewFeature>(*parts_, [this] { return printing_->socketState(); });
  // Design-time values first, then the handlers.
  binding_ = std::make_unique<FormBinding>(*parts_);
  parts_->binding = binding_.get();
  files_ = std::make_unique<FilesFeature>(*parts_);
  binding_->connectControls();
  printing_ = std::make_unique<PrintingFeature>(*parts_, printerPort);
  connect(preview_.get(), &PreviewFeature::addressColour, printing_.get(), &PrintingFeature::setIpAddressColour);
  // After the control's own binding, so the form holds the new count.
  connect(controls_.copies, &QLineEdit::textChanged, preview_.get(), &PreviewFeature::copiesTyped);
  merge_ = std::make_unique<MergeFeature>(*parts_, *printing_, *files_, *preview_);
  import_ = std::make_unique<ImportFeature>(*parts_, *files_);
  stock_ = std::make_unique<StockFeature>(*parts_, *preview_, *files_, *printing_);
  printRun_ = std::make_unique<PrintRunFeature>(*parts_, *printing_, *merge_);

  form_.on_change([this](const FieldChange& change) {
    binding_->showChange(change);
    files_->noteChange();
    merge_->noteChange();
  });
  form_.on_repaint_request([this] { preview_->repaintRequest(); });

  // The keyboard, the wheel and small screens.
  new FocusRing(surface_);
  WheelGuard::guard(surface_);
  screenFit_ = new ScreenFit(this, qobject_cast<QScrollArea*>(centralWidget()),
                             {controls_.printer_status, controls_.BevelButton1});
}

// The controls outlive the form by a little: nothing they report while Qt
// takes them down may reach it. Each feature goes with what it connected.
MainWindow::~MainWindow() {
  files_->flush();  // closing never loses the last changes
  form_.on_change({});
  form_.on_repaint_request({});
  printRun_.reset();  // a run under way stops; its blocks on their way are recorded
  stock_.reset();
  import_.reset();
  merge_.reset();
  printing_.reset();  // a job still on its way is logged as cut off
  files_.reset();
  binding_.reset();
  preview_.reset();
}

void MainWindow::open() {
  // The connection settles in the background: an unreachable printer only
  // turns the address red, and nothing typed meanwhile is overwritten.
  PrinterLink* printer = printing_->printer();
  printer->closeSocket();
  show();
  screenFit_->fitWindow();
  printer->Open_TCP(controls_.ip_address->text());
  // Step 4, the system UI mode request, means something on macOS only.
  applyFocusOrder(controls_);
  appendRemainingControls(controls_, surface_);
  apply_startup_defaults(form_);
  // The window's first drawing after the defaults: the last writes (the
  // barcode's height and width) fire no rule of their own, and the preview
  // must show them without waiting for the operator's first edit.
  preview_->repaintRequest();
  // A job a process that ended (this window killed, `karvel send` cut
  // off) left on its way may have printed: said once, with what it held.
  printing_->reportInterruptedJobs();
  files_->started();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!files_->mayClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::setFileDialogs(std::unique_ptr<FileDialogs> dialogs) { parts_->setDialogs(std::move(dialogs)); }

}  // namespace karvel
