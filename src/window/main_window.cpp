#include "window/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "files/graphic_import.h"
#include "files/settings_file.h"
#include "pass/advance_increments.h"
#include "form/startup_defaults.h"
#include "printer/printer_link.h"
#include "window/field_edit.h"
#include "window/file_dialogs.h"
#include "window/menu_bar.h"
#include "window/ticket_surface.h"

namespace karvel {
namespace {

constexpr int content_width = 1333;
constexpr int content_height = 871;

const QString graphics_filter = QStringLiteral("Images (*.bmp *.BMP *.pcx *.PCX);;All files (*)");
const QString settings_filter = QStringLiteral("Text files (*.txt *.TXT);;All files (*)");

QString qt(const std::string& text) { return QString::fromStdString(text); }
std::string model(const QString& text) { return text.toStdString(); }

// Model → control copies: only when the control shows something else, and
// with the control's signals blocked so that nothing echoes back.
void showText(QLineEdit* field, const std::string& text) {
  QString value = qt(text);
  if (field->text() == value) return;
  QSignalBlocker blocker(field);
  int cursor = field->cursorPosition();
  field->setText(value);
  field->setCursorPosition(std::min(cursor, static_cast<int>(value.size())));
}

void showText(QComboBox* box, const std::string& text) {
  QString value = qt(text);
  if (box->currentText() == value) return;
  QSignalBlocker blocker(box);
  int entry = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (entry >= 0) box->setCurrentIndex(entry);
  if (box->currentText() != value) box->setEditText(value);
}

void showSlider(QSlider* slider, const Slider& value) {
  const int maximum = std::max(value.maximum(), 0);
  if (slider->maximum() == maximum && slider->value() == value.value()) return;
  QSignalBlocker blocker(slider);
  slider->setRange(0, maximum);
  slider->setValue(value.value());
}

std::string readWhole(const QString& path, bool* ok) {
  QFile file(path);
  *ok = file.open(QIODevice::ReadOnly);  // raw bytes: no text-mode conversion
  if (!*ok) return {};
  return file.readAll().toStdString();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent, quint16 printerPort)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(std::make_unique<QtFileDialogs>(this)) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QStringLiteral("karvel viewer 006"));

  menuBar_ = new MenuBar(this);
  setMenuBar(menuBar_);
  connect(menuBar_, &MenuBar::quitRequested, this, &QWidget::close);

  surface_ = new TicketSurface(this);
  surface_->setObjectName(QStringLiteral("surface"));
  surface_->setDisplayList(&lastPaint_.preview);
  setCentralWidget(surface_);
  controls_ = createWindowControls(surface_);

  // Content 1333 × 871 below the menu bar; the controls keep their places.
  resize(content_width, content_height + menuBar_->sizeHint().height());
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);

  printer_ = new PrinterLink(printerPort, this);

  // Design-time values first, then the handlers.
  showForm();
  connectControls();
  connectPrinter();
  form_.on_change([this](const FieldChange& change) { showChange(change); });
  form_.on_repaint_request([this] { repaintRequest(); });
}

// The controls outlive the form by a little: nothing they report while Qt
// takes them down may reach it.
MainWindow::~MainWindow() {
  for (QObject* control : surface_->children()) control->disconnect(this);
  printer_->disconnect(this);
  form_.on_change({});
  form_.on_repaint_request({});
}

void MainWindow::open() {
  // An unreachable printer only turns the address red: start-up goes on.
  printer_->closeSocket();
  show();
  setIpAddressColour(printer_->Open_TCP(controls_.ip_address->text()));
  // Step 4, the system UI mode request, means something on macOS only.
  applyFocusOrder(controls_);
  apply_startup_defaults(form_);
  // The window's first drawing after the defaults: the last writes (the
  // barcode's height and width) fire no rule of their own, and the preview
  // must show them without waiting for the operator's first edit.
  repaintRequest();
}

SocketState MainWindow::socketState() const { return printer_->socketState(); }

void MainWindow::setIpAddressColour(Rgb colour) {
  if (colour == ipColour_) return;
  ipColour_ = colour;
  QPalette palette = controls_.ip_address->palette();
  palette.setColor(QPalette::Text, QColor::fromRgb(static_cast<QRgb>(colour)));
  controls_.ip_address->setPalette(palette);
}

void MainWindow::setFileDialogs(std::unique_ptr<FileDialogs> dialogs) { dialogs_ = std::move(dialogs); }

void MainWindow::connectControls() {
  const WindowControls& c = controls_;
  for (int i = 0; i < Form::slot_count; ++i) connectSlotLine(i);

  connect(c.dpi, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { form_.set_setting(Setting::dpi, model(text)); });
  connect(c.twidth, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.set_setting(Setting::twidth, model(text)); });
  connect(c.twidth, &FieldEdit::focusLost, this, [this] { form_.lose_focus(Setting::twidth); });
  connect(c.tlength, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.set_setting(Setting::tlength, model(text)); });
  connect(c.tlength, &FieldEdit::focusLost, this, [this] { form_.lose_focus(Setting::tlength); });
  connect(c.copies, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.set_setting(Setting::copies, model(text)); });
  connect(c.encoding, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { form_.set_setting(Setting::encoding, model(text)); });
  connect(c.ip_address, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.set_setting(Setting::ip_address, model(text)); });
  connect(c.usb, &QCheckBox::toggled, this, [this](bool on) { form_.set_usb(on); });

  connect(c.BevelButton1, &QPushButton::clicked, this, &MainWindow::printPressed);
  connect(c.connect, &QPushButton::clicked, this, &MainWindow::connectPressed);
  connect(c.BevelButton3, &QPushButton::clicked, this, [this] { form_.clear_fields(); });
  connect(c.save, &QPushButton::clicked, this, &MainWindow::savePressed);
  connect(c.restore, &QPushButton::clicked, this, &MainWindow::restorePressed);
  connect(surface_, &TicketSurface::defaultKeyPressed, c.save, &QPushButton::click);
  connect(surface_, &TicketSurface::cancelKeyPressed, c.restore, &QPushButton::click);

  // The pass's own writes are signal-blocked: whatever arrives here is the
  // operator's, and the next pass overwrites it.
  connect(c.hcode, &QPlainTextEdit::textChanged, this, [this] { hcodeEdited_ = true; });
}

void MainWindow::connectSlotLine(int i) {
  const SlotLine& line = controls_.lines[static_cast<std::size_t>(i)];
  connect(line.row, &QSlider::valueChanged, this, [this, i](int value) { form_.set_row(i, value); });
  connect(line.column, &QSlider::valueChanged, this, [this, i](int value) { form_.set_column(i, value); });

  auto text = [this, i](SlotField field) {
    return [this, i, field](const QString& value) { form_.set_text(field, i, model(value)); };
  };
  connect(line.font, &QComboBox::currentTextChanged, this, text(SlotField::font));
  connect(line.rot, &QComboBox::currentTextChanged, this, text(SlotField::rot));
  connect(line.msg, &QLineEdit::textChanged, this, text(SlotField::msg));

  // Stored as typed; their rule runs when the field loses the focus.
  const std::pair<FieldEdit*, SlotField> onFocusLoss[] = {
      {line.height, SlotField::height}, {line.width, SlotField::width}, {line.sd, SlotField::sd}, {line.inc, SlotField::inc}};
  for (const auto& [edit, field] : onFocusLoss) {
    connect(edit, &QLineEdit::textChanged, this, text(field));
    connect(edit, &FieldEdit::focusLost, this, [this, i, field = field] { form_.lose_focus(field, i); });
  }
  connect(line.get_file, &QPushButton::clicked, this, [this, i] { getFilePressed(i); });
}

// The repaint request: invalidate `img`, run the paint pass now
// and have the surface repainted. Qt merges the repaints of a burst of
// requests into one, so typing never waits for pixels it cannot see.
void MainWindow::repaintRequest() {
  controls_.img->update();
  if (inPass_) {  // a request made by the pass's own writes
    passPending_ = true;
    return;
  }
  inPass_ = true;
  do {
    passPending_ = false;
    runPaintPass();
  } while (passPending_);
  inPass_ = false;
  surface_->update();
}

void MainWindow::runPaintPass() {
  paint_pass_into(form_, socketState(), lastPaint_);  // reuses the buffers of the last pass
  setIpAddressColour(lastPaint_.ip_colour);
  showTicketCode(lastPaint_.ticket_code);
}

// A long ticket code is only handed to `hcode` when it changed, or when the
// operator typed into the pane since.
void MainWindow::showTicketCode(const std::string& code) {
  if (!hcodeEdited_ && code == shownCode_) return;
  QSignalBlocker blocker(controls_.hcode);
  controls_.hcode->setPlainText(qt(code));
  shownCode_ = code;
  hcodeEdited_ = false;
}

void MainWindow::showChange(const FieldChange& change) {
  if (const auto* c = std::get_if<SlotFieldChanged>(&change)) {
    showSlotField(c->field, c->slot);
  } else if (const auto* c = std::get_if<SettingChanged>(&change)) {
    showSetting(c->setting);
  } else if (const auto* c = std::get_if<GetFileVisibilityChanged>(&change)) {
    controls_.lines[static_cast<std::size_t>(c->slot)].get_file->setVisible(form_.slot(c->slot).get_file_visible);
  }
}

void MainWindow::showSlotField(SlotField field, int slot) {
  const SlotLine& line = controls_.lines[static_cast<std::size_t>(slot)];
  const FieldSlot& values = form_.slot(slot);
  switch (field) {
    case SlotField::row: showSlider(line.row, values.row); break;
    case SlotField::column: showSlider(line.column, values.column); break;
    case SlotField::font: showText(line.font, values.font); break;
    case SlotField::height: showText(line.height, values.height); break;
    case SlotField::width: showText(line.width, values.width); break;
    case SlotField::sd: showText(line.sd, values.sd); break;
    case SlotField::rot: showText(line.rot, values.rot); break;
    case SlotField::msg: showText(line.msg, values.msg); break;
    case SlotField::inc: showText(line.inc, values.inc); break;
  }
}

void MainWindow::showSetting(Setting setting) {
  const WindowControls& c = controls_;
  const std::string& value = form_.setting(setting);
  switch (setting) {
    case Setting::dpi: showText(c.dpi, value); break;
    case Setting::twidth: showText(c.twidth, value); break;
    case Setting::tlength: showText(c.tlength, value); break;
    case Setting::copies: showText(c.copies, value); break;
    case Setting::encoding: showText(c.encoding, value); break;
    case Setting::ip_address: showText(c.ip_address, value); break;
  }
}

void MainWindow::showForm() {
  for (int i = 0; i < Form::slot_count; ++i) {
    for (SlotField field : {SlotField::row, SlotField::column, SlotField::font, SlotField::height, SlotField::width,
                            SlotField::sd, SlotField::rot, SlotField::msg, SlotField::inc}) {
      showSlotField(field, i);
    }
    controls_.lines[static_cast<std::size_t>(i)].get_file->setVisible(form_.slot(i).get_file_visible);
  }
  for (Setting setting : {Setting::dpi, Setting::twidth, Setting::tlength, Setting::copies, Setting::encoding,
                          Setting::ip_address}) {
    showSetting(setting);
  }
  QSignalBlocker blocker(controls_.usb);
  controls_.usb->setChecked(form_.usb());
}

void MainWindow::connectPrinter() {
  connect(printer_, &PrinterLink::repaintRequested, this, [this] { form_.request_repaint(); });
  connect(printer_, &PrinterLink::errorLabelVisible, controls_.error, &QWidget::setVisible);
  connect(printer_, &PrinterLink::errorTextChanged, this, &MainWindow::showPrinterStatus);
  connect(printer_, &PrinterLink::statusChanged, this,
          [this](const QString& reply) { showPrinterStatus(tr("printer reply: %1").arg(reply)); });
  // Serial runs continue on the next job only once this one really left.
  connect(printer_, &PrinterLink::jobHandedOver, this, [this] { advance_increments(form_); });
}

void MainWindow::showPrinterStatus(const QString& text) {
  controls_.printer_status->setText(text.trimmed());
  controls_.ip_address->setToolTip(text.trimmed());
}

// PRINT sends the print text of a pass run right now, never an older one.
void MainWindow::printPressed() {
  form_.request_repaint();
  if (lastPaint_.copies_left_out > 0) {  // never print a cut job as if it were whole
    showPrinterStatus(tr("job over 1 GiB: %1 copies left out, nothing sent").arg(lastPaint_.copies_left_out));
    return;
  }
  const std::string& job = lastPaint_.print_info;
  printer_->printPressed(QByteArray(job.data(), static_cast<qsizetype>(job.size())), form_.usb());
}

void MainWindow::connectPressed() { setIpAddressColour(printer_->connectPressed(controls_.ip_address->text())); }

// The text first, then the dialog; one write, bytes as they are.
void MainWindow::savePressed() {
  std::string text = settings_text(form_);
  QString path = dialogs_->saveFileName(QStringLiteral("MyInfo.txt"));
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(text.data(), static_cast<qint64>(text.size()));
}

void MainWindow::restorePressed() {
  QString path = dialogs_->openFileName(settings_filter);
  if (path.isEmpty()) return;
  bool ok = false;
  std::string bytes = readWhole(path, &ok);
  if (!ok) return;
  restore_settings(form_, bytes);
  showForm();
}

// The slot's graphic goes before the dialog opens.
void MainWindow::getFilePressed(int slot) {
  clear_graphic(form_, slot);
  QString path = dialogs_->openFileName(graphics_filter);
  if (path.isEmpty()) return;
  bool ok = false;
  std::string bytes = readWhole(path, &ok);
  if (!ok) return;
  import_graphic(form_, slot, std::move(bytes), model(QDir::toNativeSeparators(path)));
}

}  // namespace karvel
