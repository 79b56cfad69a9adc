#pragma once
// The data merge in the window: File → "Merge Data…" opens a CSV file, or
// a spreadsheet or SQLite file through the data source dialog, which
// "Merge from Database…" opens for a PostgreSQL connection too
// (window/data_source_dialog.h);
// the record bar steps through its records, and PRINT sends the record
// shown or every record, each as a job of its own through the same path as
// a press of PRINT, so increments advance between records as after PRINT.
// While a merge prints, the recovery file says how far it got; a session
// such a merge left is offered to go on.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "files/session_file.h"
#include "sources/source_kind.h"
#include "window/merge_print_question.h"

class QProgressDialog;

namespace karvel {

class FilesFeature;
class Form;
class MergeBar;
class MergeSession;
class PreviewFeature;
class PrintingFeature;
class WindowParts;

class MergeFeature : public QObject {
  Q_OBJECT

 public:
  // Takes PRINT over while a source is open, and follows the printing's
  // jobs and the files' recovered sessions.
  MergeFeature(WindowParts& parts, PrintingFeature& printing, FilesFeature& files, const PreviewFeature& preview,
               QObject* parent = nullptr);
  ~MergeFeature() override;

  // The record bar, hidden while no data source is open.
  MergeBar* bar() const { return bar_; }
  // The open source; null while none is.
  const MergeSession* session() const { return merge_.get(); }
  // The open source: its file or server, sheet and query; empty while none is.
  const sources::SourceRequest& source() const { return source_; }
  // The progress of a merge printing record by record; null when none runs.
  QProgressDialog* progress() const { return run_ ? run_->progress : nullptr; }

  // The questions PRINT and Cancel ask while a source is open.
  void setPrintQuestion(MergePrintQuestion question) { printQuestion_ = std::move(question); }
  void setCancelQuestion(MergeCancelQuestion question) { cancelQuestion_ = std::move(question); }
  // Asked after recovering a session a merge left while printing: go on
  // from record `next`? `summary` says what was printed and what is in doubt.
  using ResumeQuestion = std::function<bool(const QString& summary, int next)>;
  void setResumeQuestion(ResumeQuestion question) { resumeQuestion_ = std::move(question); }
  // Asked for a source beside CSV (its sheet, its query), from `start`;
  // nothing when cancelled.
  using SourceQuestion = std::function<std::optional<sources::SourceRequest>(const sources::SourceRequest& start)>;
  void setSourceQuestion(SourceQuestion question) { sourceQuestion_ = std::move(question); }

  // The form changed: the controls the source sets show the record's values again.
  void noteChange();

 private slots:
  void dataPressed();
  void databasePressed();

 private:
  bool printPressed();
  void showRecord(int number);
  void stop();
  void retypeRecord();
  void startRun(int first, int last);
  bool openSource(const sources::SourceRequest& source);
  void askAndOpen(const sources::SourceRequest& start);
  void amendSession(SessionRecord& record) const;
  void offerToResume(const MergeProgress& progress);
  void sendRecord();
  void recordTaken();
  void cancelPressed();
  void finishRun(const QString& why);
  QString sentText() const;

  WindowParts& parts_;
  Form& form_;
  PrintingFeature& printing_;
  FilesFeature& files_;
  const PreviewFeature& preview_;
  MergeBar* bar_ = nullptr;
  std::unique_ptr<MergeSession> merge_;
  QTimer retype_;  // puts the record's values back over an edit, once per burst
  MergePrintQuestion printQuestion_;
  MergeCancelQuestion cancelQuestion_;
  ResumeQuestion resumeQuestion_;
  SourceQuestion sourceQuestion_;
  sources::SourceRequest source_;  // the open source
  // Printing every record: one job per record, the next typed in only once
  // the one before was handed over; a cancel takes effect between records.
  struct Run {
    int first = 0;
    int last = 0;
    int next = 0;  // the record being sent, or to send
    int sent = 0;
    bool cancelled = false;  // no further record starts
    bool cut = false;        // the record going out was cut off on request
    QProgressDialog* progress = nullptr;
  };
  std::optional<Run> run_;
};

}  // namespace karvel
