#include "window/printing_feature.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include "calibration/calibration_ticket.h"
#include "calibration/printer_offset.h"
#include "joblog/job_facts.h"
#include "joblog/job_log.h"
#include "joblog/reprint_plan.h"
#include "printer/printer_link.h"
#include "window/job_log_dialog.h"
#include "window/menu_bar.h"
#include "window/ticket_surface.h"
#include "window/window_parts.h"
#ifdef KARVEL_WINDOW_WITH_CUPS
#include "window/print_target.h"
#include "window/queue_printer.h"
#endif

namespace karvel {
namespace {

// "1,623": the figures an operator reads at a glance.
QString grouped(qint64 number) { return QLocale(QLocale::English).toString(number); }

}  // namespace

PrintingFeature::PrintingFeature(WindowParts& parts, quint16 printerPort, QObject* parent)
    : QObject(parent), parts_(parts), form_(parts.form) {
  printer_ = new PrinterLink(printerPort, this);
  connect(parts_.menus, &MenuBar::jobLogRequested, this, &PrintingFeature::showJobLog);
  connect(parts_.controls.BevelButton1, &QPushButton::clicked, this, &PrintingFeature::printPressed);
  connect(parts_.controls.connect, &QPushButton::clicked, this, &PrintingFeature::connectPressed);
  connectPrinter();
  createPrintTarget();
}

PrintingFeature::~PrintingFeature() {
  printer_->disconnect(this);
  connect(printer_, &PrinterLink::jobFailed, this,
          [this](const QString& reason, qint64 acknowledged, qint64, JobOutcome outcome) {
    QString problem;
    recorder_.finish(outcome, reason, acknowledged, &problem);
  });
  printer_->closeSocket();
}

SocketState PrintingFeature::socketState() const { return printer_->socketState(); }

void PrintingFeature::setIpAddressColour(Rgb colour) {
  if (colour == ipColour_) return;
  ipColour_ = colour;
  QLineEdit* address = parts_.controls.ip_address;
  QPalette palette = address->palette();
  palette.setColor(QPalette::Text, QColor::fromRgb(static_cast<QRgb>(colour)));
  address->setPalette(palette);
}

PaintResult PrintingFeature::wholePrintText() const { return paint_pass(form_, socketState()); }

void PrintingFeature::reportInterruptedJobs() {
  for (const QString& left : recorder_.settleInterrupted()) parts_.showStatus(left, StatusTopic::printing);
}

void PrintingFeature::connectPrinter() {
  const WindowControls& c = parts_.controls;
  connect(printer_, &PrinterLink::repaintRequested, this, [this] { form_.request_repaint(); });
  connect(printer_, &PrinterLink::errorLabelVisible, c.error, &QWidget::setVisible);
  connect(printer_, &PrinterLink::errorTextChanged, this, [this](const QString& text) {
    // What became of the last job stays in view; the address's colour and
    // tooltip tell of the connection meanwhile.
    if (!text.trimmed().isEmpty() && parts_.controls.printer_status->topic() == StatusTopic::printing) {
      parts_.controls.ip_address->setToolTip(text.trimmed());
      return;
    }
    showPrinterStatus(text, StatusTopic::connection);
  });
  connect(printer_, &PrinterLink::statusChanged, this, [this](const QString& reply) {
    showPrinterStatus(tr("printer reply: %1").arg(reply), StatusTopic::note);
    recorder_.addReply(reply);
  });
  connect(printer_, &PrinterLink::connectionSettled, this, &PrintingFeature::setIpAddressColour);
  connect(printer_, &PrinterLink::jobHandedOver, this, &PrintingFeature::jobHandedOver);
  connect(printer_, &PrinterLink::jobFailed, this, &PrintingFeature::jobFailed);
  connect(printer_, &PrinterLink::jobNotSent, this, &PrintingFeature::linkJobNotSent);
}

// Serial runs continue on the next job only once this one really left:
// the printer took every byte and closed the connection.
void PrintingFeature::jobHandedOver() {
  parts_.clearStatus(StatusTopic::printing);  // a job went whole: an earlier failure or hold is over
  apply_advance(form_, inFlightAdvance_);
  const joblog::JobRecord record = recorder_.current();
  const int logged = logJobEnd(JobOutcome::printed, QString(), -1);
  if (!record.reprint_of) {
    const QString tickets = record.tickets == 1 ? tr("1 ticket") : tr("%1 tickets").arg(grouped(record.tickets));
    const QString what = tr("printed %1, %2 bytes").arg(tickets, grouped(static_cast<qint64>(record.bytes)));
    showPrinterStatus(logged ? tr("%1, job %2").arg(what).arg(logged) : what, StatusTopic::note);
  }
  const bool ofForm = jobKind_ == JobKind::form;
  jobEnded();
  if (ofForm) emit jobTaken();
}

// An empty text: what was reported about `topic` no longer holds.
void PrintingFeature::showPrinterStatus(const QString& text, StatusTopic topic) {
  if (text.trimmed().isEmpty()) {
    parts_.clearStatus(topic);
  } else {
    parts_.showStatus(text, topic);
  }
  parts_.controls.ip_address->setToolTip(text.trimmed());
}

// A press while a job is on its way waits for that job to end, so that
// its numbers follow on from the advanced ones, never repeat them.
void PrintingFeature::printPressed() {
  if (pressTaker_ && pressTaker_()) return;
  if (jobInFlight_) {
    holdPress();
    return;
  }
  print();
}

void PrintingFeature::holdPress() {
  ++heldPresses_;
  showPrinterStatus(tr("PRINT held until the job before it is taken"));
}

void PrintingFeature::cutJobOff() {
  printer_->closeSocket();
  form_.request_repaint();
}

// PRINT sends the print text of a pass run right now, never an older one,
// with the advance that pass's copies used.
void PrintingFeature::print() {
  form_.request_repaint();
  send(form_, JobKind::form);
}

// The calibration ticket at the form's resolution and size, as `karvel
// send --calibration-ticket` makes it: printed where it is placed, never
// moved by the printer's offset, since it is what the offset is read off.
// The form stays as it is and no number moves on.
void PrintingFeature::printCalibrationTicket() {
  if (jobInFlight_) {
    showPrinterStatus(tr("calibration ticket not sent: a job is still on its way to the printer"));
    return;
  }
  const Form ticket = calibration::calibration_form(form_.setting(Setting::dpi), form_.setting(Setting::tlength),
                                                    form_.setting(Setting::twidth));
  send(ticket, JobKind::calibration_ticket);
}

void PrintingFeature::send(const Form& source, JobKind kind) {
  const bool ofForm = kind == JobKind::form;
  // The printer's calibration offset moves every position of a copy of the
  // form (calibration/printer_offset.h); the form and its code stay as
  // they are. A position it would push off the ticket sends nothing.
  std::optional<joblog::LoggedOffset> logged;
  std::optional<Form> moved;
  if (!form_.usb() && ofForm) {
#ifdef KARVEL_WINDOW_WITH_CUPS
    const QString queue = chosenQueue();
    const std::string key = queue.isEmpty() ? printer_->peerText().toStdString()
                                            : calibration::queue_printer_key(queue.toStdString());
#else
    const std::string key = printer_->peerText().toStdString();
#endif
    const Result<calibration::PrinterOffset> offset = calibration::offset_of(key);
    if (!offset) {
      showPrinterStatus(QString::fromStdString(offset.error().message) + tr(": nothing sent"));
      return;
    }
    if (!offset->none()) {
      moved.emplace(form_);
      moved->on_change({});
      moved->on_repaint_request({});
      if (const Result<void> fits = calibration::move_by_offset(*moved, *offset); !fits) {
        showPrinterStatus(tr("%1 with %2's offset %3: nothing sent")
                              .arg(QString::fromStdString(fits.error().message), QString::fromStdString(key),
                                   QString::fromStdString(calibration::offset_text(*offset))));
        return;
      }
      logged = joblog::LoggedOffset{offset->across, offset->down};
    }
  }
  // The pass made the first copy alone: the whole print text is built here.
  PaintResult whole = moved ? paint_pass(*moved, socketState()) : paint_pass(source, socketState());
  if (whole.copies_left_out > 0) {  // never print a cut job as if it were whole
    showPrinterStatus(tr("job over 1 GiB: %1 copies left out, nothing sent").arg(whole.copies_left_out));
    return;
  }
  // The job takes the print text over instead of copying it: the array
  // reads the string in place, and the writer holds the string until the
  // job ends.
  auto job = std::make_shared<const std::string>(std::move(whole.print_info));
  const QByteArray bytes = QByteArray::fromRawData(job->data(), static_cast<qsizetype>(job->size()));
  IncrementAdvance advance = ofForm ? increment_advance(form_) : IncrementAdvance{};
  if (form_.usb()) {
    printOnPage(bytes, advance);
    return;
  }
  // In flight before the bytes go: the link may report the job taken
  // before printPressed returns.
  jobInFlight_ = true;
  jobKind_ = kind;
  joblog::JobFacts facts = joblog::form_job_facts(source, advance);
  facts.offset = logged;
  inFlightAdvance_ = std::move(advance);
  // Another feature's amendments are for the form's own jobs.
  if (amendJob_ && ofForm) amendJob_(facts);
#ifdef KARVEL_WINDOW_WITH_CUPS
  // A queue's job advances the numbers once the spooler reports it completed.
  if (const QString queue = chosenQueue(); !queue.isEmpty()) {
    // The spooler's worker and the log outlive this call: they get their own bytes.
    const QByteArray owned(job->data(), static_cast<qsizetype>(job->size()));
    recorder_.start(owned, std::move(facts), {{}, queue.toStdString()});
    showPrinterStatus(tr("handing the job to queue %1").arg(queue));
    queuePrinter_->submit(owned, queue);
    return;
  }
#endif
  // The log reads the same bytes, held until the job is logged.
  recorder_.start(bytes, std::move(facts), {printer_->peerText().toStdString(), {}}, job);
  if (!printer_->printPressed(bytes, job)) notSent();
}

// PRINT found no connection: the label says so, and the log keeps the job
// as failed, as `karvel send` logs a printer it cannot reach.
void PrintingFeature::notSent() {
  jobInFlight_ = false;
  inFlightAdvance_.clear();
  if (recorder_.current().bytes == 0) {
    recorder_.cancel();
    return;
  }
  const QString reason = tr("not connected to the printer at %1").arg(printer_->peerText());
  logJobEnd(JobOutcome::not_connected, reason, 0);
  showPrinterStatus(tr("job not sent: %1").arg(reason));
}

// A printer reached before could not be reached again for this job: not a
// byte went.
void PrintingFeature::linkJobNotSent(const QString& reason, JobOutcome outcome) {
  showPrinterStatus(tr("job not sent: %1").arg(reason));
  logJobEnd(outcome, reason, 0);
  const bool ofForm = jobKind_ == JobKind::form;
  jobEnded();
  if (ofForm) emit jobNotSent(reason);
}

JobLogDialog* PrintingFeature::showJobLog() {
  if (!jobLog_) {
    jobLog_ = new JobLogDialog(recorder_.folder(), parts_.window);
    connect(jobLog_, &JobLogDialog::reprintRequested, this, &PrintingFeature::reprintJob);
  }
  // Opened afresh, it shows the newest jobs; open, it keeps its place.
  if (jobLog_->isVisible()) {
    jobLog_->reload();
  } else {
    jobLog_->showNewest();
  }
  jobLog_->show();
  jobLog_->raise();
  return jobLog_;
}

// The kept bytes as they are: the numbers printed then are printed again,
// and the form's increments stay where they are.
void PrintingFeature::reprintJob(int job) {
  if (jobInFlight_) {
    showPrinterStatus(tr("job %1 not sent again: a job is still on its way to the printer").arg(job));
    return;
  }
  Result<joblog::Reprint> planned = joblog::plan_reprint(joblog::JobLog(recorder_.folder()), job);
  if (!planned) {
    showPrinterStatus(QString::fromStdString(planned.error().message));
    return;
  }
  joblog::Reprint& again = *planned;
  joblog::JobFacts facts = std::move(again.facts);
  const QByteArray bytes(again.bytes.data(), static_cast<qsizetype>(again.bytes.size()));
  jobInFlight_ = true;
  inFlightAdvance_.clear();
#ifdef KARVEL_WINDOW_WITH_CUPS
  if (const QString queue = chosenQueue(); !queue.isEmpty()) {
    recorder_.start(bytes, std::move(facts), {{}, queue.toStdString()});
    showPrinterStatus(tr("sending job %1 again to queue %2; serial numbers are not advanced").arg(job).arg(queue));
    queuePrinter_->submit(bytes, queue);
    return;
  }
#endif
  recorder_.start(bytes, std::move(facts), {printer_->peerText().toStdString(), {}});
  // Said first: the link may report the job taken before printPressed returns.
  showPrinterStatus(tr("sending job %1 again; serial numbers are not advanced").arg(job));
  if (!printer_->printPressed(bytes)) {
    notSent();
    showPrinterStatus(tr("job %1 not sent again: not connected to the printer").arg(job));
  }
}

// The choice sits left of the USB box, clear of every specified control.
void PrintingFeature::createPrintTarget() {
#ifdef KARVEL_WINDOW_WITH_CUPS
  printTarget_ = new PrintTarget(parts_.surface);
  printTarget_->setGeometry(880, 372, 234, 24);
  queuePrinter_ = new QueuePrinter(this);
  connect(printTarget_, &PrintTarget::queuesWanted, this, [this] {
    QString problem;
    const QStringList names = QueuePrinter::queueNames(&problem);
    if (!problem.isEmpty()) showPrinterStatus(problem);
    printTarget_->setQueues(names);
  });
  connect(queuePrinter_, &QueuePrinter::stateChanged, this, [this](const QString& state) { showPrinterStatus(state); });
  connect(queuePrinter_, &QueuePrinter::finished, this, &PrintingFeature::queueJobFinished);
#endif
}

QString PrintingFeature::chosenQueue() const { return printTarget_ ? printTarget_->queue() : QString(); }

void PrintingFeature::queueJobFinished(JobOutcome outcome, const QString& text) {
  if (printed(outcome)) apply_advance(form_, inFlightAdvance_);
  showPrinterStatus(text);
  logJobEnd(outcome, text, 0);
  jobEnded();
}

int PrintingFeature::logJobEnd(JobOutcome outcome, const QString& reason, qint64 acknowledged) {
  const std::optional<int> reprintOf = recorder_.current().reprint_of;
  QString problem;
  const int logged = recorder_.finish(outcome, reason, acknowledged, &problem);
  if (!problem.isEmpty()) {
    showPrinterStatus(tr("%1; the job is not logged").arg(problem));
  } else if (printed(outcome) && reprintOf && logged) {
    showPrinterStatus(tr("job %1 printed again as job %2; serial numbers not advanced").arg(*reprintOf).arg(logged));
  }
  if (jobLog_ && jobLog_->isVisible()) jobLog_->reload();
  return logged;
}

void PrintingFeature::printOnPage(const QByteArray& printInfo, const IncrementAdvance& advance) {
  std::unique_ptr<QPrinter> printer = chooser_ ? chooser_() : chooseSystemPrinter();
  if (!printer) return;
  if (drawTextPage(*printer, printInfo) && !printInfo.isEmpty()) apply_advance(form_, advance);
}

void PrintingFeature::jobFailed(const QString& reason, qint64 acknowledged, qint64, JobOutcome outcome) {
  showPrinterStatus(reason);
  logJobEnd(outcome, reason, acknowledged);
  const bool ofForm = jobKind_ == JobKind::form;
  jobEnded();
  if (ofForm) emit jobCutOff();
}

// Held presses run from the event loop, not from inside the socket's
// signal that ended the job.
void PrintingFeature::jobEnded() {
  jobInFlight_ = false;
  jobKind_ = JobKind::form;
  inFlightAdvance_.clear();
  if (heldPresses_ == 0) return;
  QTimer::singleShot(0, this, [this] {
    while (heldPresses_ > 0 && !jobInFlight_) {
      --heldPresses_;
      print();
    }
  });
}

void PrintingFeature::connectPressed() { printer_->connectPressed(parts_.controls.ip_address->text()); }

}  // namespace karvel
