#include "window/merge_feature.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>

#include "files/input_limits.h"
#include "sources/data_source.h"
#include "window/data_source_dialog.h"
#include "window/field_text.h"
#include "window/file_dialogs.h"
#include "window/files_feature.h"
#include "window/menu_bar.h"
#include "window/merge_bar.h"
#include "window/merge_session.h"
#include "window/preview_feature.h"
#include "window/printing_feature.h"
#include "window/session_store.h"
#include "window/ticket_surface.h"
#include "window/window_parts.h"

namespace karvel {
namespace {

// Free space beside the ticket settings, left of DPI to copies.
constexpr QRect merge_bar_place(955, 195, 222, 48);

}  // namespace

MergeFeature::MergeFeature(WindowParts& parts, PrintingFeature& printing, FilesFeature& files,
                           const PreviewFeature& preview, QObject* parent)
    : QObject(parent), parts_(parts), form_(parts.form), printing_(printing), files_(files), preview_(preview) {
  bar_ = new MergeBar(parts_.surface);
  bar_->setGeometry(merge_bar_place);
  bar_->hide();
  connect(parts_.menus, &MenuBar::mergeDataRequested, this, &MergeFeature::dataPressed);
  connect(parts_.menus, &MenuBar::mergeDatabaseRequested, this, &MergeFeature::databasePressed);
  connect(bar_, &MergeBar::recordChosen, this, &MergeFeature::showRecord);
  connect(bar_, &MergeBar::stopRequested, this, &MergeFeature::stop);
  retype_.setSingleShot(true);
  retype_.setInterval(0);
  connect(&retype_, &QTimer::timeout, this, &MergeFeature::retypeRecord);

  printing_.takePresses([this] { return printPressed(); });
  printing_.amendJobs([this](joblog::JobFacts& facts) {
    if (merge_) facts.records = joblog::RecordRange{merge_->current(), merge_->current()};
    if (run_) files_.session()->writeNow();  // before the first byte: the record may print from here on
  });
  connect(&printing_, &PrintingFeature::jobTaken, this, [this] {
    if (run_) recordTaken();
  });
  connect(&printing_, &PrintingFeature::jobNotSent, this, [this](const QString& reason) {
    if (run_) finishRun(tr("record %1 not sent (%2)").arg(run_->next).arg(reason));
  });
  connect(&printing_, &PrintingFeature::jobCutOff, this, [this] {
    if (run_) {
      finishRun(run_->cut ? tr("cancelled, record %1 cut off").arg(run_->next) : tr("record %1 cut off").arg(run_->next));
    }
  });
  files_.session()->setAmendment([this](SessionRecord& record) { amendSession(record); });
  files_.onMergeRecovered([this](const MergeProgress& progress) { offerToResume(progress); });
}

MergeFeature::~MergeFeature() {
  printing_.takePresses({});
  printing_.amendJobs({});
  files_.session()->setAmendment({});
  files_.onMergeRecovered({});
}

void MergeFeature::noteChange() {
  if (merge_) retype_.start();
}

// The whole source is read and checked before the form is touched: a
// fault anywhere leaves the form and any merge open as they were.
void MergeFeature::dataPressed() {
  if (run_) return;  // the bar and the form belong to the run until it ends
  const QString path = parts_.dialogs().openFileName(dataFileFilter());
  if (path.isEmpty()) return;
  const sources::SourceRequest chosen{path.toStdString(), {}, {}};
  if (sources::source_kind(chosen.name) != sources::SourceKind::csv) {
    askAndOpen(chosen);  // its sheet or its query first
  } else if (openSource(chosen)) {
    showRecord(1);
  }
}

// From the source open now, unless that is a CSV file.
void MergeFeature::databasePressed() {
  if (run_) return;
  askAndOpen(sources::source_kind(source_.name) == sources::SourceKind::csv ? sources::SourceRequest{} : source_);
}

void MergeFeature::askAndOpen(const sources::SourceRequest& start) {
  const std::optional<sources::SourceRequest> chosen =
      sourceQuestion_ ? sourceQuestion_(start) : askDataSource(parts_.window, start);
  if (chosen && openSource(*chosen)) showRecord(1);
}

bool MergeFeature::openSource(const sources::SourceRequest& source) {
  const QString path = QString::fromStdString(source.name);
  const QString shownPath = QDir::toNativeSeparators(path);
  Result<std::unique_ptr<MergeSession>> opened = Error{};
  if (sources::source_kind(source.name) == sources::SourceKind::csv) {
    const std::optional<std::string> bytes = parts_.readFile(path, largest_data_file);
    if (!bytes) return false;
    opened = MergeSession::open(*bytes);
    if (!opened) {
      parts_.showFileNotice(tr("data file %1 %2").arg(shownPath, fieldText(opened.error().message)));
      return false;
    }
  } else {
    // The source read whole here, as a CSV file is: the record bar steps to and fro.
    Result<std::unique_ptr<RecordSource>> reader = sources::open_source(source);
    if (!reader) {
      parts_.showFileNotice(fieldText(reader.error().message));
      return false;
    }
    opened = MergeSession::open(**reader);
    if (!opened) {
      parts_.showFileNotice(fieldText(sources::source_label(source) + " " + opened.error().message));
      return false;
    }
  }
  if (merge_) merge_->giveBack(form_);  // the new source starts from the form before any merge
  merge_ = std::move(opened).value();
  source_ = source;
  bar_->show();
  return true;
}

// The record's values go in through the form's setters, as typed; the
// form answers with its change notices and repaint requests as for any edit.
void MergeFeature::showRecord(int number) {
  if (!merge_) return;
  merge_->moveTo(static_cast<std::size_t>(std::max(number, 1)));
  merge_->typeCurrent(form_);
  bar_->showRecord(static_cast<int>(merge_->current()), static_cast<int>(merge_->count()));
}

// The controls the source sets show the record's values: an edit of one,
// or a job's advance of a merged counter, gives way to them. The rest of
// the form edits as usual.
void MergeFeature::retypeRecord() {
  if (merge_ && merge_->overwritten(form_)) merge_->typeCurrent(form_);
}

// The controls the source set get back what they held before the merge,
// as one step of the form history. Everything else stays as it is now:
// edits made meanwhile, and numbers the merge's jobs moved on, which must
// not be printed again.
void MergeFeature::stop() {
  if (run_) return;
  parts_.historyStep([this] { merge_->giveBack(form_); });
  merge_.reset();
  bar_->hide();
}

// PRINT while a source is open: the record shown or every record.
bool MergeFeature::printPressed() {
  if (!merge_) return false;
  if (run_) {
    parts_.showStatus(tr("PRINT ignored: the merge is printing its records"));
    return true;
  }
  const int current = static_cast<int>(merge_->current());
  const int count = static_cast<int>(merge_->count());
  const MergePrintChoice choice =
      printQuestion_ ? printQuestion_(current, count) : askMergePrint(parts_.window, current, count);
  if (choice == MergePrintChoice::cancel) return true;
  if (choice == MergePrintChoice::current) {
    merge_->typeCurrent(form_);  // the record's values, whatever was typed over them
    if (printing_.jobInFlight()) {
      printing_.holdPress();
      return true;
    }
    printing_.print();
    return true;
  }
  if (printing_.jobInFlight()) {  // the run's first numbers must follow on from that job's
    parts_.showStatus(tr("a job is still on its way: PRINT again for all records once it is taken"));
    return true;
  }
  startRun(1, count);
  return true;
}

void MergeFeature::startRun(int first, int last) {
  auto* progress = new QProgressDialog(tr("Printing the merge…"), tr("Cancel"), 0, last - first + 1, parts_.window);
  progress->setObjectName(QStringLiteral("merge_progress"));
  progress->setWindowModality(Qt::WindowModal);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  progress->setMinimumDuration(0);
  run_ = Run{first, last, first, 0, false, false, progress};
  // The run keeps its own flag: the dialog forgets a cancel when it is
  // reset or shown again.
  connect(progress, &QProgressDialog::canceled, this, &MergeFeature::cancelPressed);
  bar_->setEnabled(false);
  sendRecord();
}

// One record: typed in, then PRINT's own path with its own advance.
void MergeFeature::sendRecord() {
  if (!run_) return;
  Run& run = *run_;
  // A modal progress dialog takes its events here, so a Cancel pressed
  // just now is seen before the record goes.
  run.progress->setLabelText(tr("Printing record %1 of %2").arg(run.next).arg(run.last));
  run.progress->setValue(run.next - run.first);
  if (!run_) return;
  if (run.cancelled || run.progress->wasCanceled()) {
    finishRun(tr("cancelled"));
    return;
  }
  showRecord(run.next);
  const int sentBefore = run.sent;
  printing_.print();
  // The link may report the job taken before print() returns; that may
  // have ended the run already.
  if (!run_ || run_->sent > sentBefore || printing_.jobInFlight()) return;
  if (form_.usb()) {  // handed to the print dialog at once
    recordTaken();
  } else {
    const WindowControls& c = parts_.controls;
    const QString reason = preview_.lastPaint().copies_left_out > 0 ? tr("job over 1 GiB")
                           : c.error->isVisible()                  ? c.error->text()
                                                                   : QString();
    finishRun(reason.isEmpty() ? tr("record %1 not sent").arg(run_->next)
                               : tr("record %1 not sent (%2)").arg(run_->next).arg(reason));
  }
}

// No record starts after Cancel. The record going out, if any, is
// finished or cut off as the operator chooses; the run ends when it does.
void MergeFeature::cancelPressed() {
  if (!run_ || run_->cancelled) return;
  run_->cancelled = true;
  if (!printing_.jobInFlight()) return;  // between records: the next one sees the flag
  const int record = run_->next;
  const MergeCancelChoice choice =
      cancelQuestion_ ? cancelQuestion_(record) : askMergeCancel(parts_.window, record, run_->progress);
  if (!run_ || !printing_.jobInFlight()) return;  // it ended while the question was open
  if (choice == MergeCancelChoice::cutRecord) {
    run_->cut = true;
    printing_.cutJobOff();
  } else {
    parts_.showStatus(tr("cancelled: record %1 is finished, no further record is printed").arg(record));
  }
}

void MergeFeature::recordTaken() {
  Run& run = *run_;
  ++run.sent;
  files_.session()->writeNow();  // a crash from here on finds this record printed
  if (run.next == run.last || run.cancelled) {
    finishRun(run.cancelled && run.next != run.last ? tr("cancelled") : QString());
    return;
  }
  ++run.next;
  // From the event loop: the job that just ended is still unwinding, and a
  // cancel pressed meanwhile is seen before the next record goes.
  QTimer::singleShot(0, this, &MergeFeature::sendRecord);
}

void MergeFeature::finishRun(const QString& why) {
  const QString sent = sentText();
  // Ended, not closed: a Cancel has hidden it already, and its end also
  // closes a cancel question still open (askMergeCancel).
  run_->progress->done(QDialog::Rejected);
  run_->progress->deleteLater();
  run_.reset();
  files_.session()->writeNow();
  bar_->setEnabled(true);
  parts_.showStatus(why.isEmpty() ? tr("merge: %1").arg(sent) : tr("merge stopped, %1: %2").arg(why, sent));
}

QString MergeFeature::sentText() const {
  const Run& run = *run_;
  const int total = static_cast<int>(merge_->count());
  if (run.sent == 0) return tr("no record sent");
  if (run.sent == 1) return tr("record %1 of %2 sent").arg(run.first).arg(total);
  return tr("records %1 to %2 of %3 sent").arg(run.first).arg(run.first + run.sent - 1).arg(total);
}

// While a merge prints, the recovery file says how far it got, and holds
// the numbers of the record on its way as already used: should the window
// die with the record in doubt, going on after it never prints them again.
void MergeFeature::amendSession(SessionRecord& record) const {
  if (!merge_ || !run_) return;
  const Run& run = *run_;
  MergeProgress progress{source_.name, merge_->givenBack(), merge_->count(),
                         static_cast<std::uint64_t>(run.first), static_cast<std::uint64_t>(run.sent), std::nullopt,
                         source_.sheet, source_.query};
  if (printing_.jobInFlight()) {
    progress.going_out = static_cast<std::uint64_t>(run.next);
    for (const MessageAdvance& moved : printing_.inFlightAdvance()) {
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
void MergeFeature::offerToResume(const MergeProgress& progress) {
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
  parts_.showStatus(summary);
  if (next > static_cast<int>(progress.count)) return;
  const bool goOn = resumeQuestion_ ? resumeQuestion_(summary, next)
                                    : QMessageBox::question(parts_.window, tr("Go On with the Merge?"),
                                                            tr("%1.\n\nGo on from record %2?").arg(summary).arg(next),
                                                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  if (!goOn || run_ || !openSource({progress.source, progress.sheet, progress.query})) return;
  if (static_cast<int>(merge_->count()) < next) return;  // the file changed since
  showRecord(next);
  startRun(next, static_cast<int>(merge_->count()));
}

}  // namespace karvel
