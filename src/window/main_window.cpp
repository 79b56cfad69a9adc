#include "window/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "check/ticket_check.h"
#include "encoders/serial_numbers.h"
#include "files/graphic_import.h"
#include "files/settings_file.h"
#include "form/startup_defaults.h"
#include "form/val.h"
#include "joblog/job_facts.h"
#include "joblog/job_log.h"
#include "joblog/reprint_plan.h"
#include "printer/printer_link.h"
#include "window/code_pane.h"
#include "window/field_edit.h"
#include "window/field_text.h"
#include "window/file_dialogs.h"
#include "window/finding_markers.h"
#include "window/fitting_label.h"
#include "window/form_files.h"
#include "window/form_history.h"
#include "window/menu_bar.h"
#include "window/merge_session.h"
#include "window/position_readout.h"
#include "window/printed_view.h"
#include "window/recover_offer.h"
#include "window/session_store.h"
#include "window/slot_drag.h"
#include "window/job_log_dialog.h"
#ifdef KARVEL_WINDOW_WITH_CUPS
#include "window/print_target.h"
#include "window/queue_printer.h"
#endif
#include "window/ticket_surface.h"

namespace karvel {
namespace {

constexpr int content_width = 1333;
constexpr int content_height = 871;


// A field that shows bytes which are not UTF-8 says so when pointed at.
void markRawBytes(QWidget* control, const QString& shown) {
  static const QString hint = QObject::tr("holds bytes that are not UTF-8, shown as %1 to %2; they are kept as they are")
                                  .arg(QChar(first_raw_byte_char))
                                  .arg(QChar(last_raw_byte_char));
  if (holdsRawBytes(shown)) {
    control->setToolTip(hint);
  } else if (control->toolTip() == hint) {
    control->setToolTip(QString());
  }
}

// Model → control copies: only when the control shows something else, and
// with the control's signals blocked so that nothing echoes back. A masked
// field shows the whole value: the mask only limits typing.
void showText(QLineEdit* field, const std::string& text) {
  QString value = fieldText(text);
  if (field->text() == value) return;
  QSignalBlocker blocker(field);
  int cursor = field->cursorPosition();
  if (auto* edit = qobject_cast<FieldEdit*>(field)) {
    edit->showValue(value);
  } else {
    field->setText(value);
  }
  field->setCursorPosition(std::min(cursor, static_cast<int>(value.size())));
  markRawBytes(field, value);
}

void showText(QComboBox* box, const std::string& text) {
  QString value = fieldText(text);
  if (box->currentText() == value) return;
  QSignalBlocker blocker(box);
  int entry = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (entry >= 0) box->setCurrentIndex(entry);
  if (box->currentText() != value) box->setEditText(value);
  markRawBytes(box, value);
}

void showSlider(QSlider* slider, const Slider& value) {
  const int maximum = std::max(value.maximum(), 0);
  if (slider->maximum() == maximum && slider->value() == value.value()) return;
  QSignalBlocker blocker(slider);
  slider->setRange(0, maximum);
  slider->setValue(value.value());
}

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
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(std::make_unique<QtFileDialogs>(this)) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QStringLiteral("karvel viewer 006"));

  menuBar_ = new MenuBar(this);
  setMenuBar(menuBar_);
  connect(menuBar_, &MenuBar::quitRequested, this, &QWidget::close);
  connect(menuBar_, &MenuBar::jobLogRequested, this, &MainWindow::showJobLog);

  surface_ = new TicketSurface(this);
  surface_->setObjectName(QStringLiteral("surface"));
  surface_->setDisplayList(&lastPaint_.preview);
  setCentralWidget(scrolling(surface_));
  controls_ = createWindowControls(surface_);
  for (const char* name : {"error", "Label2", "Label09"}) {
    if (auto* label = surface_->findChild<QLabel*>(QString::fromLatin1(name))) FittingLabel::install(label);
  }
  printedView_ = new PrintedView(surface_, this);
  // Copies typed while the view was hidden ran no pass (the count has no
  // rule of its own), and a PRINT since took the last pass's print text:
  // the view is shown from a fresh pass, so it steps through the copies typed.
  connect(menuBar_->printedTicket(), &QAction::toggled, this, [this](bool shown) {
    if (shown) form_.request_repaint();
    printedView_->setShown(shown);
  });
  findingMarkers_ = new FindingMarkers(surface_, controls_);
  connect(printedView_, &PrintedView::copyShown, this, &MainWindow::showMarkers);

  // Content 1333 × 871 below the menu bar; the controls keep their places.
  resize(content_width, content_height + menuBar_->sizeHint().height());
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);

  printer_ = new PrinterLink(printerPort, this);

  // A burst of passes refreshes the code pane once.
  codeRefresh_.setSingleShot(true);
  codeRefresh_.setInterval(0);
  connect(&codeRefresh_, &QTimer::timeout, this, &MainWindow::refreshCodePane);

  // Design-time values first, then the handlers.
  showForm();
  createDocumentParts();
  connectControls();
  connectPrinter();
  createPrintTarget();
  // After the control's own binding, so the form holds the new count: the
  // copy count has no rule of its own, yet the printed view steps through
  // as many copies as are typed.
  connect(controls_.copies, &QLineEdit::textChanged, this, [this] {
    if (printedView_->isShown()) form_.request_repaint();
  });
  connectMerge();
  form_.on_change([this](const FieldChange& change) {
    showChange(change);
    files_->noteChange();
    session_->noteChange();
    if (merge_) mergeRetype_.start();
  });
  form_.on_repaint_request([this] { repaintRequest(); });
}

// The controls outlive the form by a little: nothing they report while Qt
// takes them down may reach it.
MainWindow::~MainWindow() {
  session_->flush();  // closing never loses the last changes
  for (QObject* control : surface_->children()) control->disconnect(this);
  printer_->disconnect(this);
  printedView_->disconnect(this);
  // A job still on its way ends with the window: logged as cut off here,
  // with how far it got, never left out of the log.
  connect(printer_, &PrinterLink::jobFailed, this,
          [this](const QString& reason, qint64 acknowledged, qint64, JobOutcome outcome) {
    QString problem;
    recorder_.finish(outcome, reason, acknowledged, &problem);
  });
  printer_->closeSocket();
  controls_.hcode->forgetCode();  // the code it reads goes with this window
  form_.on_change({});
  form_.on_repaint_request({});
}

void MainWindow::open() {
  // The connection settles in the background: an unreachable printer only
  // turns the address red, and nothing typed meanwhile is overwritten.
  printer_->closeSocket();
  show();
  printer_->Open_TCP(controls_.ip_address->text());
  // Step 4, the system UI mode request, means something on macOS only.
  applyFocusOrder(controls_);
  apply_startup_defaults(form_);
  // The window's first drawing after the defaults: the last writes (the
  // barcode's height and width) fire no rule of their own, and the preview
  // must show them without waiting for the operator's first edit.
  repaintRequest();
  // The demonstration ticket is where undo stops and what counts as unmodified.
  history_->reset();
  files_->markUnmodified();
  // A job a process that ended (this window killed, `karvel send` cut
  // off) left on its way may have printed: said once, with what it held.
  for (const QString& left : recorder_.settleInterrupted()) showStatus(left, StatusTopic::printing);
  if (session_->start()) {
    auto* offer = new RecoverOffer(surface_);
    offer->adjustSize();
    offer->move(1175 - offer->width(), 40);  // right of the preview, left of the ticket settings
    // Kept while the operator keeps unsaved changes instead.
    connect(offer, &RecoverOffer::recoverChosen, this, [this, offer] {
      if (recoverLastSession()) offer->deleteLater();
    });
    offer->show();
  }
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

  forwardSetting(c.dpi, &QComboBox::currentTextChanged, Setting::dpi);
  forwardSetting(c.twidth, &QLineEdit::textChanged, Setting::twidth);
  connect(c.twidth, &FieldEdit::focusLost, this, [this] { form_.lose_focus(Setting::twidth); });
  forwardSetting(c.tlength, &QLineEdit::textChanged, Setting::tlength);
  connect(c.tlength, &FieldEdit::focusLost, this, [this] { form_.lose_focus(Setting::tlength); });
  forwardSetting(c.copies, &QLineEdit::textChanged, Setting::copies);
  forwardSetting(c.encoding, &QComboBox::currentTextChanged, Setting::encoding);
  forwardSetting(c.ip_address, &QLineEdit::textChanged, Setting::ip_address);
  connect(c.usb, &QCheckBox::toggled, this, [this](bool on) {
    history_->noteEdit(controls_.usb);
    form_.set_usb(on);
  });

  connect(c.BevelButton1, &QPushButton::clicked, this, &MainWindow::printPressed);
  connect(c.connect, &QPushButton::clicked, this, &MainWindow::connectPressed);
  connect(c.BevelButton3, &QPushButton::clicked, this, [this] { historyStep([this] { form_.clear_fields(); }); });
  connect(c.save, &QPushButton::clicked, this, &MainWindow::savePressed);
  connect(c.restore, &QPushButton::clicked, this, &MainWindow::restorePressed);
  connect(surface_, &TicketSurface::defaultKeyPressed, c.save, &QPushButton::click);
  connect(surface_, &TicketSurface::cancelKeyPressed, c.restore, &QPushButton::click);
}

// An edit goes to the form as bytes. While the form takes it, the control
// is the source: the change notice that comes back for it finds the same
// bytes and leaves the control alone.
void MainWindow::forwardText(QWidget* control, const QString& text, const std::function<void(std::string)>& store) {
  markRawBytes(control, text);
  history_->noteEdit(control);
  Echo outer = std::move(echo_);
  std::string bytes = formBytes(text);
  echo_ = {control, bytes};
  store(std::move(bytes));
  echo_ = std::move(outer);
}

bool MainWindow::isEcho(const QWidget* control, const std::string& value) const {
  return control && control == echo_.control && value == echo_.bytes;
}

template <typename Control, typename Signal>
void MainWindow::forwardSetting(Control* control, Signal signal, Setting setting) {
  connect(control, signal, this, [this, control, setting](const QString& text) {
    forwardText(control, text, [this, setting](std::string bytes) { form_.set_setting(setting, std::move(bytes)); });
  });
}

void MainWindow::connectSlotLine(int i) {
  const SlotLine& line = controls_.lines[static_cast<std::size_t>(i)];
  connect(line.row, &QSlider::valueChanged, this, [this, i, slider = line.row](int value) {
    history_->noteEdit(slider);
    form_.set_row(i, value);
  });
  connect(line.column, &QSlider::valueChanged, this, [this, i, slider = line.column](int value) {
    history_->noteEdit(slider);
    form_.set_column(i, value);
  });

  auto text = [this, i](QWidget* control, SlotField field) {
    return [this, i, control, field](const QString& value) {
      forwardText(control, value, [this, i, field](std::string bytes) { form_.set_text(field, i, std::move(bytes)); });
    };
  };
  connect(line.font, &QComboBox::currentTextChanged, this, text(line.font, SlotField::font));
  connect(line.rot, &QComboBox::currentTextChanged, this, text(line.rot, SlotField::rot));
  connect(line.msg, &QLineEdit::textChanged, this, text(line.msg, SlotField::msg));

  // Stored as typed; their rule runs when the field loses the focus.
  const std::pair<FieldEdit*, SlotField> onFocusLoss[] = {
      {line.height, SlotField::height}, {line.width, SlotField::width}, {line.sd, SlotField::sd}, {line.inc, SlotField::inc}};
  for (const auto& [edit, field] : onFocusLoss) {
    connect(edit, &QLineEdit::textChanged, this, text(edit, field));
    connect(edit, &FieldEdit::focusLost, this, [this, i, field = field] { form_.lose_focus(field, i); });
  }
  connect(line.get_file, &QPushButton::clicked, this, [this, i] { getFilePressed(i); });
}

// The repaint request: invalidate `img`, run the paint pass now
// and have the surface repainted. Qt merges the repaints of a burst of
// requests into one, so typing never waits for pixels it cannot see.
void MainWindow::repaintRequest() {
  controls_.img->update();
  runPaintPass();
  printedView_->follow(lastPaint_, form_);
  // After the view followed: the grades may be of the copy it shows.
  if (lastPaint_.drawn) showMarkers();
  if (slotDrag_) slotDrag_->followForm();  // undo, redo and Open move slots too
  surface_->update();
}

void MainWindow::runPaintPass() {
  ++passCount_;
  // The first copy alone: no keystroke makes every copy.
  paint_first_copy_into(form_, socketState(), lastPaint_);  // reuses the buffers of the last pass
  // Applied once the pass is over; the one write (a scalable font's empty
  // height) fires no rule of its own.
  apply_writes(form_, lastPaint_.writes);
  if (lastPaint_.drawn) {
    findings_ = checkLastPass();
    gradeLastPass();  // copy 1's grades also tell a later copy's symbols by slot
  }
  setIpAddressColour(lastPaint_.ip_colour);
  showCopiesCap();
  // `hcode` follows when the code changed, or when the operator typed into
  // the pane since; until then it reads nothing of the new code.
  const CodeKey key = codeKey();
  if (key == shownCode_ && !controls_.hcode->edited() && !codeRefresh_.isActive()) return;
  shownCode_ = key;
  controls_.hcode->forgetCode();
  codeRefresh_.start();
}

// The checks read the first copy the pass made rather than encoding it again.
std::vector<check::TicketFinding> MainWindow::checkLastPass() const {
  if (lastPaint_.first_copy_size == 0 || lastPaint_.print_info.size() < lastPaint_.first_copy_size) {
    return check::check_ticket(form_);
  }
  const std::string_view firstCopy(lastPaint_.print_info.data(), lastPaint_.first_copy_size);
  return check::check_ticket(form_, firstCopy, lastPaint_.first_copy_slots);
}

// Copy 1's symbols graded at the printer's dots, again only when copy 1,
// where its slots lie in it or the ticket's size and resolution changed.
const std::vector<grade::SlotGrade>& MainWindow::gradeLastPass() {
  if (lastPaint_.first_copy_size == 0 || lastPaint_.print_info.size() < lastPaint_.first_copy_size) {
    graded_ = GradedCopy{0, SIZE_MAX, grade::grade_ticket(form_)};
    return graded_.grades;
  }
  const std::string_view firstCopy(lastPaint_.print_info.data(), lastPaint_.first_copy_size);
  std::size_t hash = qHash(QByteArrayView(firstCopy.data(), static_cast<qsizetype>(firstCopy.size())));
  for (const ByteRange& range : lastPaint_.first_copy_slots) hash = qHashMulti(hash, range.begin, range.end);
  for (Setting setting : {Setting::dpi, Setting::tlength, Setting::twidth}) {
    hash = qHashMulti(hash, QByteArrayView(form_.setting(setting).data(), static_cast<qsizetype>(form_.setting(setting).size())));
  }
  if (hash != graded_.hash || firstCopy.size() != graded_.size) {
    graded_ = GradedCopy{hash, firstCopy.size(), grade::grade_ticket(form_, firstCopy, lastPaint_.first_copy_slots)};
  }
  return graded_.grades;
}

std::vector<grade::SlotGrade> MainWindow::gradesOfShownCopy() {
  if (!printedView_->isShown() || printedView_->shownCopy() == 0) return graded_.grades;
  return grade::slot_grades_of_copy(printedView_->page().symbols, printedView_->shownCopyGrades(), graded_.grades);
}

// The findings other than grades are always copy 1's.
void MainWindow::showMarkers() {
  findingMarkers_->showFindings(findings_, gradesOfShownCopy(),
                                printedView_->isShown() ? printedView_->shownCopy() + 1 : 1);
}

int MainWindow::copiesMade() const {
  if (!lastPaint_.drawn || lastPaint_.print_info.empty()) return 0;
  return std::max(copy_count(form_.setting(Setting::copies)) - lastPaint_.copies_left_out, 0);
}

// Identifies the whole ticket code without making it: any copy's code
// follows from the form's slots and the copy's number, so the first
// copies, the last, the count and what counts with the copy tell it.
MainWindow::CodeKey MainWindow::codeKey() const {
  const std::string& first = lastPaint_.ticket_code;
  std::size_t hash = qHash(QByteArrayView(first.data(), static_cast<qsizetype>(first.size())));
  const int copies = copiesMade();
  if (copies > 1) {
    CopyMaker maker(form_);
    EncodedCopy copy;
    for (int k : {1, 2, copies - 1}) {
      if (k >= copies) continue;
      maker.encode(k, false, copy);
      hash = qHashMulti(hash, k, QByteArrayView(copy.ticket_code.data(), static_cast<qsizetype>(copy.ticket_code.size())));
    }
    for (int i = 0; i < Form::encoded_slot_count; ++i) {
      const FieldSlot& slot = form_.slot(i);
      if (!varies_by_copy(slot.msg, slot.inc)) continue;
      hash = qHashMulti(hash, i, QByteArrayView(slot.msg.data(), static_cast<qsizetype>(slot.msg.size())),
                        QByteArrayView(slot.inc.data(), static_cast<qsizetype>(slot.inc.size())));
    }
  }
  return {hash, static_cast<std::size_t>(copies)};
}

std::string MainWindow::ticketCode() const {
  JobCode code(form_, copiesMade());
  std::string text;
  while (code.next(text)) {
  }
  return text;
}

PaintResult MainWindow::wholePrintText() const { return paint_pass(form_, socketState()); }

// `hcode` reads the code copy by copy from the form, which every change
// repaints, so the pane is handed a new code before it could read a stale one.
void MainWindow::refreshCodePane() {
  auto code = std::make_shared<JobCode>(form_, copiesMade());
  controls_.hcode->showCode([code](std::string& out) { return code->next(out); });
}

// A pass makes at most max_copies copies; more asked for are left out, and
// the status line says so for as long as they are.
void MainWindow::showCopiesCap() {
  const bool capped = val(form_.setting(Setting::copies)) > max_copies;
  const QString notice = tr("copies: at most %1 per pass, the rest are left out").arg(max_copies);
  if (capped) {
    showStatus(notice, StatusTopic::copies);
  } else {
    clearStatus(StatusTopic::copies);
  }
}

void MainWindow::showStatus(const QString& text, StatusTopic topic) { statusLine()->showMessage(text, topic); }

// Takes a message about `topic` off the status line once it no longer
// holds, leaving anything else shown there since.
void MainWindow::clearStatus(StatusTopic topic) { statusLine()->clearTopic(topic); }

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
    case SlotField::font: showTextOf(line.font, values.font); break;
    case SlotField::height: showTextOf(line.height, values.height); break;
    case SlotField::width: showTextOf(line.width, values.width); break;
    case SlotField::sd: showTextOf(line.sd, values.sd); break;
    case SlotField::rot: showTextOf(line.rot, values.rot); break;
    case SlotField::msg: showTextOf(line.msg, values.msg); break;
    case SlotField::inc: showTextOf(line.inc, values.inc); break;
  }
}

void MainWindow::showSetting(Setting setting) {
  const WindowControls& c = controls_;
  const std::string& value = form_.setting(setting);
  switch (setting) {
    case Setting::dpi: showTextOf(c.dpi, value); break;
    case Setting::twidth: showTextOf(c.twidth, value); break;
    case Setting::tlength: showTextOf(c.tlength, value); break;
    case Setting::copies: showTextOf(c.copies, value); break;
    case Setting::encoding: showTextOf(c.encoding, value); break;
    case Setting::ip_address: showTextOf(c.ip_address, value); break;
  }
}

template <typename Control>
void MainWindow::showTextOf(Control* control, const std::string& value) {
  if (isEcho(control, value)) return;  // it shows these bytes already
  showText(control, value);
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


}  // namespace karvel
