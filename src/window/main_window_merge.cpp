// The data merge in the window: File → "Merge Data…" opens a CSV source,
// the record bar steps through its records, and PRINT sends the record
// shown or every record, each as a job of its own through the same path as
// a press of PRINT, so increments advance between records as after PRINT.

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include "files/input_limits.h"
#include "printer/printer_link.h"
#include "window/field_text.h"
#include "window/file_dialogs.h"
#include "window/main_window.h"
#include "window/menu_bar.h"
#include "window/merge_bar.h"
#include "window/merge_session.h"
#include "window/session_store.h"
#include "window/ticket_surface.h"

namespace karvel {
namespace {

// Free space beside the ticket settings, left of DPI to copies.
constexpr QRect merge_bar_place(955, 195, 222, 48);

}  // namespace

void MainWindow::connectMerge() {
  mergeBar_ = new MergeBar(surface_);
  mergeBar_->setGeometry(merge_bar_place);
  mergeBar_->hide();
  connect(menuBar_, &MenuBar::mergeDataRequested, this, &MainWindow::mergeDataPressed);
  connect(mergeBar_, &MergeBar::recordChosen, this, &MainWindow::showMergeRecord);
  connect(mergeBar_, &MergeBar::stopRequested, this, &MainWindow::stopMerge);
  mergeRetype_.setSingleShot(true);
  mergeRetype_.setInterval(0);
  connect(&mergeRetype_, &QTimer::timeout, this, &MainWindow::retypeMergedRecord);
}

// The whole source is read and checked before the form is touched: a
// fault anywhere leaves the form and any merge open as they were.
void MainWindow::mergeDataPressed() {
  if (mergeRun_) return;  // the bar and the form belong to the run until it ends
  const QString path = dialogs_->openFileName(dataFileFilter());
  if (path.isEmpty()) return;
  if (openMergeSource(path)) showMergeRecord(1);
}

bool MainWindow::openMergeSource(const QString& path) {
  const QString shownPath = QDir::toNativeSeparators(path);
  const std::optional<std::string> bytes = readFile(path, largest_data_file);
  if (!bytes) return false;
  Result<std::unique_ptr<MergeSession>> opened = MergeSession::open(*bytes);
  if (!opened) {
    showFileNotice(tr("data file %1 %2").arg(shownPath, fieldText(opened.error().message)));
    return false;
  }
  if (merge_) merge_->giveBack(form_);  // the new source starts from the form before any merge
  merge_ = std::move(opened).value();
  mergeSource_ = path;
  mergeBar_->show();
  return true;
}

// The record's values go in through the form's setters, as typed; the
// form answers with its change notices and repaint requests as for any edit.
void MainWindow::showMergeRecord(int number) {
  if (!merge_) return;
  merge_->moveTo(static_cast<std::size_t>(std::max(number, 1)));
  merge_->typeCurrent(form_);
  mergeBar_->showRecord(static_cast<int>(merge_->current()), static_cast<int>(merge_->count()));
}

// The controls the source sets show the record's values: an edit of one,
// or a job's advance of a merged counter, gives way to them. The rest of
// the form edits as usual.
void MainWindow::retypeMergedRecord() {
  if (merge_ && merge_->overwritten(form_)) merge_->typeCurrent(form_);
}

// The controls the source set get back what they held before the merge,
// as one step of the form history. Everything else stays as it is now:
// edits made meanwhile, and numbers the merge's jobs moved on, which must
// not be printed again.
void MainWindow::stopMerge() {
  if (mergeRun_) return;
  historyStep([this] { merge_->giveBack(form_); });
  merge_.reset();
  mergeBar_->hide();
}

void MainWindow::mergePrintPressed() {
  if (mergeRun_) {
    showStatus(tr("PRINT ignored: the merge is printing its records"));
    return;
  }
  const int current = static_cast<int>(merge_->current());
  const int count = static_cast<int>(merge_->count());
  const MergePrintChoice choice = mergeQuestion_ ? mergeQuestion_(current, count) : askMergePrint(this, current, count);
  if (choice == MergePrintChoice::cancel) return;
  if (choice == MergePrintChoice::current) {
    merge_->typeCurrent(form_);  // the record's values, whatever was typed over them
    if (jobInFlight_) {
      ++heldPresses_;
      showPrinterStatus(tr("PRINT held until the job before it is taken"));
      return;
    }
    print();
    return;
  }
  if (jobInFlight_) {  // the run's first numbers must follow on from that job's
    showStatus(tr("a job is still on its way: PRINT again for all records once it is taken"));
    return;
  }
  startMergeRun(1, count);
}

void MainWindow::startMergeRun(int first, int last) {
  auto* progress = new QProgressDialog(tr("Printing the merge…"), tr("Cancel"), 0, last - first + 1, this);
  progress->setObjectName(QStringLiteral("merge_progress"));
  progress->setWindowModality(Qt::WindowModal);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  progress->setMinimumDuration(0);
  mergeRun_ = MergeRun{first, last, first, 0, false, false, progress};
  // The run keeps its own flag: the dialog forgets a cancel when it is
  // reset or shown again.
  connect(progress, &QProgressDialog::canceled, this, &MainWindow::mergeCancelPressed);
  mergeBar_->setEnabled(false);
  sendMergeRecord();
}

// One record: typed in, then PRINT's own path with its own advance.
void MainWindow::sendMergeRecord() {
  if (!mergeRun_) return;
  MergeRun& run = *mergeRun_;
  // A modal progress dialog takes its events here, so a Cancel pressed
  // just now is seen before the record goes.
  run.progress->setLabelText(tr("Printing record %1 of %2").arg(run.next).arg(run.last));
  run.progress->setValue(run.next - run.first);
  if (!mergeRun_) return;
  if (run.cancelled || run.progress->wasCanceled()) {
    finishMergeRun(tr("cancelled"));
    return;
  }
  showMergeRecord(run.next);
  const int sentBefore = run.sent;
  print();
  // The link may report the job taken before print() returns; that may
  // have ended the run already.
  if (!mergeRun_ || mergeRun_->sent > sentBefore || jobInFlight_) return;
  if (form_.usb()) {  // handed to the print dialog at once
    mergeRecordTaken();
  } else {
    const QString reason = lastPaint_.copies_left_out > 0 ? tr("job over 1 GiB")
                           : controls_.error->isVisible() ? controls_.error->text()
                                                          : QString();
    finishMergeRun(reason.isEmpty() ? tr("record %1 not sent").arg(mergeRun_->next)
                                    : tr("record %1 not sent (%2)").arg(mergeRun_->next).arg(reason));
  }
}

// No record starts after Cancel. The record going out, if any, is
// finished or cut off as the operator chooses; the run ends when it does.
void MainWindow::mergeCancelPressed() {
  if (!mergeRun_ || mergeRun_->cancelled) return;
  mergeRun_->cancelled = true;
  if (!jobInFlight_) return;  // between records: the next one sees the flag
  const int record = mergeRun_->next;
  const MergeCancelChoice choice =
      mergeCancelQuestion_ ? mergeCancelQuestion_(record) : askMergeCancel(this, record, mergeRun_->progress);
  if (!mergeRun_ || !jobInFlight_) return;  // it ended while the question was open
  if (choice == MergeCancelChoice::cutRecord) {
    mergeRun_->cut = true;
    printer_->closeSocket();  // the job fails where it stands; the next PRINT connects again
    form_.request_repaint();
  } else {
    showStatus(tr("cancelled: record %1 is finished, no further record is printed").arg(record));
  }
}

void MainWindow::mergeRecordTaken() {
  MergeRun& run = *mergeRun_;
  ++run.sent;
  session_->writeNow();  // a crash from here on finds this record printed
  if (run.next == run.last || run.cancelled) {
    finishMergeRun(run.cancelled && run.next != run.last ? tr("cancelled") : QString());
    return;
  }
  ++run.next;
  // From the event loop: the job that just ended is still unwinding, and a
  // cancel pressed meanwhile is seen before the next record goes.
  QTimer::singleShot(0, this, &MainWindow::sendMergeRecord);
}

void MainWindow::finishMergeRun(const QString& why) {
  const QString sent = mergeSentText();
  // Ended, not closed: a Cancel has hidden it already, and its end also
  // closes a cancel question still open (askMergeCancel).
  mergeRun_->progress->done(QDialog::Rejected);
  mergeRun_->progress->deleteLater();
  mergeRun_.reset();
  session_->writeNow();
  mergeBar_->setEnabled(true);
  showStatus(why.isEmpty() ? tr("merge: %1").arg(sent) : tr("merge stopped, %1: %2").arg(why, sent));
}

QString MainWindow::mergeSentText() const {
  const MergeRun& run = *mergeRun_;
  const int total = static_cast<int>(merge_->count());
  if (run.sent == 0) return tr("no record sent");
  if (run.sent == 1) return tr("record %1 of %2 sent").arg(run.first).arg(total);
  return tr("records %1 to %2 of %3 sent").arg(run.first).arg(run.first + run.sent - 1).arg(total);
}

}  // namespace karvel

namespace karvel {

// While a merge prints, the recovery file says how far it got, and holds
// the numbers of the record on its way as already used: should the window
// die with the record in doubt, going on after it never prints them again.
void MainWindow::amendSession(SessionRecord& record) const {
  if (!merge_ || !mergeRun_) return;
  const MergeRun& run = *mergeRun_;
  MergeProgress progress{mergeSource_.toStdString(), merge_->givenBack(), merge_->count(),
                         static_cast<std::uint64_t>(run.first), static_cast<std::uint64_t>(run.sent), std::nullopt};
  if (jobInFlight_) {
    progress.going_out = static_cast<std::uint64_t>(run.next);
    for (const MessageAdvance& moved : inFlightAdvance_) {
      std::string& msg = record.form.slot_values[static_cast<std::size_t>(moved.slot)].msg;
      if (msg == moved.from) msg = moved.to;
    }
  }
  record.merge = std::move(progress);
}

// After a session a merge left mid-run was recovered: the form is as it was
// before the merge (with the numbers the printed records used moved on),
// the status line says what printed and what may have, and the operator
// may go on from the record after the last one that went out.
void MainWindow::offerToResumeMerge(const MergeProgress& progress) {
  const QString source = QString::fromStdString(progress.source);
  const auto first = static_cast<int>(progress.first);
  const int printed = static_cast<int>(progress.printed);
  QString summary = printed == 0   ? tr("no record printed")
                    : printed == 1 ? tr("record %1 printed").arg(first)
                                   : tr("records %1 to %2 printed").arg(first).arg(first + printed - 1);
  int next = first + printed;
  if (progress.going_out) {
    summary += tr("; record %1 was going out and may have printed (see File → Job Log…)").arg(*progress.going_out);
    next = static_cast<int>(*progress.going_out) + 1;
  }
  summary = tr("the merge of %1 stopped when the viewer closed unexpectedly: %2")
                .arg(QDir::toNativeSeparators(source), summary);
  showStatus(summary);
  if (next > static_cast<int>(progress.count)) return;
  const bool goOn = mergeResumeQuestion_ ? mergeResumeQuestion_(summary, next)
                                         : QMessageBox::question(this, tr("Go On with the Merge?"),
                                                                 tr("%1.\n\nGo on from record %2?").arg(summary).arg(next),
                                                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  if (!goOn || mergeRun_ || !openMergeSource(source)) return;
  if (static_cast<int>(merge_->count()) < next) return;  // the file changed since
  showMergeRecord(next);
  startMergeRun(next, static_cast<int>(merge_->count()));
}

}  // namespace karvel
