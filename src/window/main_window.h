#pragma once
// The window `main`: its controls bound to a `Form`, the preview painted
// from each paint pass, the menus and the start-up. The window only wires:
// every rule lives in the core.

#include <QMainWindow>
#include <QProgressDialog>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/ticket_finding.h"
#include "files/session_file.h"
#include "form/form.h"
#include "grade/ticket_grades.h"
#include "pass/advance_increments.h"
#include "pass/paint_pass.h"
#include "window/merge_print_question.h"
#include "window/job_recorder.h"
#include "window/status_line.h"
#include "window/text_page.h"
#include "window/unsaved_changes_prompt.h"
#include "window/window_controls.h"

namespace karvel {

class FileDialogs;
class FindingMarkers;
class FormFiles;
class FormHistory;
class PositionReadout;
class SessionStore;
class SlotDrag;
class MergeBar;
class MergeSession;
class JobLogDialog;
class ImportReportDialog;
class MenuBar;
class PrintTarget;
class QueuePrinter;
class PrinterLink;
class PrintedView;
class TicketSurface;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `printerPort` is 9100 for a real printer; tests hand in a port of
  // their own loopback server.
  explicit MainWindow(QWidget* parent = nullptr, quint16 printerPort = 9100);
  ~MainWindow() override;

  // Event_Open: shows the window, starts connecting to the printer, sets
  // the focus order and writes the start-up defaults. Returns without
  // waiting for the connection: its colour arrives when it settles.
  void open();

  Form& form() { return form_; }
  const Form& form() const { return form_; }
  // The last pass: the first copy's print text and ticket code, and how
  // many copies the job has (see paint_first_copy_into).
  const PaintResult& lastPaint() const { return lastPaint_; }
  // The whole ticket code and print text of the form as it is now, every
  // copy, built when asked: PRINT's bytes, what `hcode` shows in full.
  std::string ticketCode() const;
  PaintResult wholePrintText() const;
  const WindowControls& controls() const { return controls_; }
  MenuBar* menus() const { return menuBar_; }
  TicketSurface* surface() const { return surface_; }
  PrinterLink* printer() const { return printer_; }
  PrintedView* printedView() const { return printedView_; }
  FindingMarkers* findingMarkers() const { return findingMarkers_; }
  // Copy 1's symbols as graded after the last paint pass.
  const std::vector<grade::SlotGrade>& gradesOfFirstCopy() const { return graded_.grades; }
  // The grades the finding markers carry: copy 1's, or while the printed
  // view shows a later copy, that copy's, graded when it is shown.
  std::vector<grade::SlotGrade> gradesOfShownCopy();

  // The printer socket as the paint pass sees it.
  SocketState socketState() const;
  void setIpAddressColour(Rgb colour);

  // Replaces the platform dialogs of save, restore and get graphics.
  void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

  FormHistory* history() const { return history_; }
  FormFiles* files() const { return files_; }
  SlotDrag* slotDrag() const { return slotDrag_; }
  PositionReadout* positionReadout() const { return positionReadout_; }
  SessionStore* session() const { return session_; }

  // File → Recover Last Session: the form the last session left, as one
  // history step, and its file; false when there is none or the operator
  // kept the unsaved changes of the form.
  bool recoverLastSession();
  // Replaces the question Open…, Open Recent and Recover Last Session ask
  // before they replace unsaved changes.
  void setUnsavedChangesQuestion(UnsavedChangesQuestion question);
  StatusLine* statusLine() const { return controls_.printer_status; }

  // Paint passes run since the window was made.
  int passCount() const { return passCount_; }
  // Replaces the print dialog of PRINT with `usb` ticked.
  void setPrinterChooser(PrinterChooser chooser) { chooser_ = std::move(chooser); }

  // The data merge: the record bar (hidden while no data source is open),
  // the open source, and the question PRINT asks while one is open.
  MergeBar* mergeBar() const { return mergeBar_; }
  const MergeSession* mergeSession() const { return merge_.get(); }
  void setMergePrintQuestion(MergePrintQuestion question) { mergeQuestion_ = std::move(question); }
  void setMergeCancelQuestion(MergeCancelQuestion question) { mergeCancelQuestion_ = std::move(question); }
  // Asked after recovering a session a merge left while printing: go on
  // from record `next`? `summary` says what was printed and what is in doubt.
  using MergeResumeQuestion = std::function<bool(const QString& summary, int next)>;
  void setMergeResumeQuestion(MergeResumeQuestion question) { mergeResumeQuestion_ = std::move(question); }
  // The progress of a merge printing record by record; null when none runs.
  QProgressDialog* mergeProgress() const { return mergeRun_ ? mergeRun_->progress : nullptr; }
  // File → "Job Log…": opens the log (made on first use) and returns it.
  JobLogDialog* showJobLog();
  // File → "Import Printer Code…": asks for a job file and makes its first
  // ticket the form; returns the report of what was not imported, open,
  // or null when there is nothing to report or nothing was imported.
  ImportReportDialog* importPrinterCode();
  // Sends job `job`'s kept bytes again through the current printer
  // connection; serial numbers do not advance.
  void reprintJob(int job);

  // The choice between the typed address and a spooler queue; null when
  // the viewer was built without the spooler.
  PrintTarget* printTarget() const { return printTarget_; }
  QueuePrinter* queuePrinter() const { return queuePrinter_; }

 private slots:
  void printPressed();
  void connectPressed();
  void savePressed();
  void restorePressed();
  void getFilePressed(int slot);
  void mergeDataPressed();

 private:
  void connectControls();
  void connectSlotLine(int slot);
  void repaintRequest();
  void runPaintPass();
  std::vector<check::TicketFinding> checkLastPass() const;
  const std::vector<grade::SlotGrade>& gradeLastPass();
  void showMarkers();
  void refreshCodePane();
  void showCopiesCap();
  void showStatus(const QString& text, StatusTopic topic = StatusTopic::note);
  void clearStatus(StatusTopic topic);
  void showFileNotice(const QString& notice);
  std::optional<std::string> readFile(const QString& path, std::uint64_t largest);
  void forwardText(QWidget* control, const QString& text, const std::function<void(std::string)>& store);
  bool isEcho(const QWidget* control, const std::string& value) const;
  template <typename Control, typename Signal>
  void forwardSetting(Control* control, Signal signal, Setting setting);
  template <typename Control>
  void showTextOf(Control* control, const std::string& value);
  void showChange(const FieldChange& change);
  void showSlotField(SlotField field, int slot);
  void showSetting(Setting setting);
  void showForm();
  void connectPrinter();
  void showPrinterStatus(const QString& text, StatusTopic topic = StatusTopic::printing);
  void print();
  void printOnPage(const QByteArray& printInfo, const IncrementAdvance& advance);
  void jobEnded();
  void jobFailed(const QString& reason, qint64 acknowledged, qint64 total, JobOutcome outcome);
  void jobHandedOver();
  void jobNotSent(const QString& reason, JobOutcome outcome);
  void notSent();
  void createDocumentParts();
  void historyStep(const std::function<void()>& change);
  // main_window_merge.cpp
  void connectMerge();
  void showMergeRecord(int number);
  void stopMerge();
  void retypeMergedRecord();
  void mergePrintPressed();
  void startMergeRun(int first, int last);
  bool openMergeSource(const QString& path);
  void amendSession(SessionRecord& record) const;
  void offerToResumeMerge(const MergeProgress& progress);
  void sendMergeRecord();
  void mergeRecordTaken();
  void mergeCancelPressed();
  void finishMergeRun(const QString& why);
  QString mergeSentText() const;
  int logJobEnd(JobOutcome outcome, const QString& reason, qint64 acknowledged);
  void createPrintTarget();
  QString chosenQueue() const;
  void queueJobFinished(JobOutcome outcome, const QString& text);

  Form form_;
  PaintResult lastPaint_;
  std::unique_ptr<FileDialogs> dialogs_;
  MenuBar* menuBar_ = nullptr;
  TicketSurface* surface_ = nullptr;
  PrinterLink* printer_ = nullptr;
  PrintedView* printedView_ = nullptr;
  WindowControls controls_;
  FormHistory* history_ = nullptr;
  FormFiles* files_ = nullptr;
  SlotDrag* slotDrag_ = nullptr;
  PositionReadout* positionReadout_ = nullptr;
  SessionStore* session_ = nullptr;
  FindingMarkers* findingMarkers_ = nullptr;

  // The ticket code `hcode` was last given, known without making it: the
  // code of the first two copies and the last, the number of copies and
  // the numbers that change from copy to copy. `hcode` reads the rest of
  // the code from the form, copy by copy, as it is scrolled to.
  struct CodeKey {
    std::size_t hash = 0;
    std::size_t size = 0;
    bool operator==(const CodeKey&) const = default;
  };
  CodeKey codeKey() const;
  int copiesMade() const;
  CodeKey shownCode_;
  // The symbols of copy 1 as last graded, and what they were graded from:
  // a pass that leaves copy 1 as it was grades nothing again.
  struct GradedCopy {
    std::size_t hash = 0;
    std::size_t size = SIZE_MAX;
    std::vector<grade::SlotGrade> grades;
  };
  GradedCopy graded_;
  std::vector<check::TicketFinding> findings_;  // of the last pass drawn
  QTimer codeRefresh_;
  int passCount_ = 0;

  // The control whose edit the form is taking, and the bytes it sent.
  struct Echo {
    const QWidget* control = nullptr;
    std::string bytes;
  };
  Echo echo_;
  Rgb ipColour_ = 0xFFFFFFFF;  // none set yet

  PrinterChooser chooser_;
  // The job on its way to the printer carries the advance of the form it
  // was built from; presses made meanwhile wait for it to end, so their
  // passes start from the advanced numbers.
  bool jobInFlight_ = false;
  IncrementAdvance inFlightAdvance_;
  int heldPresses_ = 0;

  MergeBar* mergeBar_ = nullptr;
  std::unique_ptr<MergeSession> merge_;
  QTimer mergeRetype_;  // puts the record's values back over an edit, once per burst
  MergePrintQuestion mergeQuestion_;
  MergeCancelQuestion mergeCancelQuestion_;
  MergeResumeQuestion mergeResumeQuestion_;
  QString mergeSource_;  // the open source's file
  // Printing every record: one job per record, the next typed in only once
  // the one before was handed over; a cancel takes effect between records.
  struct MergeRun {
    int first = 0;
    int last = 0;
    int next = 0;  // the record being sent, or to send
    int sent = 0;
    bool cancelled = false;  // no further record starts
    bool cut = false;        // the record going out was cut off on request
    QProgressDialog* progress = nullptr;
  };
  std::optional<MergeRun> mergeRun_;
  JobRecorder recorder_;  // the job on its way, until it is logged
  JobLogDialog* jobLog_ = nullptr;
  PrintTarget* printTarget_ = nullptr;
  QueuePrinter* queuePrinter_ = nullptr;
};

}  // namespace karvel
