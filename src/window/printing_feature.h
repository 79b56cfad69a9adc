#pragma once
// Printing from the window: PRINT over the printer link or through a
// spooler queue, with `usb` ticked through the print dialog; "connect";
// the job on its way and its record in the job log; File → "Job Log…" and
// its reprints; and what the link reports back (the address colour, the
// `error` label, a job taken or failed). A press while a job is on its way
// waits for that job to end, so that its numbers follow on from the
// advanced ones.
//
// Another feature may take PRINT over (takePresses), add to each job's
// record before its first byte goes (amendJobs), and follow how each job
// ended (the signals).

#include <QObject>
#include <QString>
#include <functional>

#include "form/rgb.h"
#include "joblog/job_facts.h"
#include "pass/advance_increments.h"
#include "pass/paint_pass.h"
#include "window/job_recorder.h"
#include "window/status_line.h"
#include "window/text_page.h"

class QByteArray;

namespace karvel {

class Form;
class JobLogDialog;
class PrinterLink;
class PrintTarget;
class QueuePrinter;
class WindowParts;

class PrintingFeature : public QObject {
  Q_OBJECT

 public:
  // `printerPort` is 9100 for a real printer; tests hand in a port of
  // their own loopback server.
  PrintingFeature(WindowParts& parts, quint16 printerPort, QObject* parent = nullptr);
  // A job still on its way ends with the window: logged as cut off, with
  // how far it got, never left out of the log.
  ~PrintingFeature() override;

  PrinterLink* printer() const { return printer_; }
  // The printer socket as the paint pass sees it.
  SocketState socketState() const;
  void setIpAddressColour(Rgb colour);
  // The whole print text of the form as it is now, every copy, built when
  // asked: PRINT's bytes.
  PaintResult wholePrintText() const;
  // Replaces the print dialog of PRINT with `usb` ticked.
  void setPrinterChooser(PrinterChooser chooser) { chooser_ = std::move(chooser); }
  // The choice between the typed address and a spooler queue; null when
  // the viewer was built without the spooler.
  PrintTarget* printTarget() const { return printTarget_; }
  QueuePrinter* queuePrinter() const { return queuePrinter_; }

  // File → "Job Log…": opens the log (made on first use) and returns it.
  JobLogDialog* showJobLog();
  // Sends job `job`'s kept bytes again through the current printer
  // connection; serial numbers do not advance.
  void reprintJob(int job);
  // At start-up: each job a process that ended left on its way, said once
  // on the status line.
  void reportInterruptedJobs();

  // PRINT asks `taker` first; true when it took the press itself.
  void takePresses(std::function<bool()> taker) { pressTaker_ = std::move(taker); }
  // Called with each job's facts once the job is on its way, before its
  // first byte goes (jobInFlight() and inFlightAdvance() hold it).
  void amendJobs(std::function<void(joblog::JobFacts&)> amend) { amendJob_ = std::move(amend); }
  // PRINT's own path: a pass run now, its whole print text sent.
  void print();
  // "Print Calibration Ticket": the calibration ticket at the form's
  // resolution and size (calibration/calibration_ticket.h), the bytes
  // `karvel send --calibration-ticket` sends, to the printer PRINT would
  // use, through PRINT's path: on record before its first byte, its end
  // on the status line. Never moved by the printer's offset; the form is
  // left as it is and no number moves on. The signals below stay silent
  // for it: it is no job of the form's.
  void printCalibrationTicket();
  // A press that waits for the job on its way to end.
  void holdPress();
  // The job on its way fails where it stands; the next PRINT connects again.
  void cutJobOff();
  bool jobInFlight() const { return jobInFlight_; }
  // The numbers the job on its way moves on once it is taken.
  const IncrementAdvance& inFlightAdvance() const { return inFlightAdvance_; }

 signals:
  // The job on its way went whole: the printer took every byte.
  void jobTaken();
  // A printer reached before could not be reached again: not a byte went.
  void jobNotSent(const QString& reason);
  // The job on its way failed part-way.
  void jobCutOff();

 private slots:
  void printPressed();
  void connectPressed();

 private:
  enum class JobKind { form, calibration_ticket };
  void send(const Form& source, JobKind kind);
  void connectPrinter();
  void createPrintTarget();
  void showPrinterStatus(const QString& text, StatusTopic topic = StatusTopic::printing);
  void printOnPage(const QByteArray& printInfo, const IncrementAdvance& advance);
  void jobEnded();
  void jobFailed(const QString& reason, qint64 acknowledged, qint64 total, JobOutcome outcome);
  void jobHandedOver();
  void linkJobNotSent(const QString& reason, JobOutcome outcome);
  void notSent();
  int logJobEnd(JobOutcome outcome, const QString& reason, qint64 acknowledged);
  QString chosenQueue() const;
  void queueJobFinished(JobOutcome outcome, const QString& text);

  WindowParts& parts_;
  Form& form_;
  PrinterLink* printer_ = nullptr;
  Rgb ipColour_ = 0xFFFFFFFF;  // none set yet
  PrinterChooser chooser_;
  std::function<bool()> pressTaker_;
  std::function<void(joblog::JobFacts&)> amendJob_;
  // The job on its way to the printer carries the advance of the form it
  // was built from; presses made meanwhile wait for it to end, so their
  // passes start from the advanced numbers.
  bool jobInFlight_ = false;
  JobKind jobKind_ = JobKind::form;  // of the job on its way
  IncrementAdvance inFlightAdvance_;
  int heldPresses_ = 0;
  JobRecorder recorder_;  // the job on its way, until it is logged
  JobLogDialog* jobLog_ = nullptr;
  PrintTarget* printTarget_ = nullptr;
  QueuePrinter* queuePrinter_ = nullptr;
};

}  // namespace karvel
