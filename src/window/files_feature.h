#pragma once
// The window's files: the "save" and "restore" buttons, "get graphics",
// File → Open…, Save, Save As… and Open Recent through the form's document
// (`FormFiles`), Edit → Undo and Redo Form Change over the form history,
// and the last session: its recovery file (`SessionStore`), the offer to
// recover it at start-up and File → Recover Last Session.

#include <QObject>
#include <functional>

#include "files/session_file.h"
#include "window/unsaved_changes_prompt.h"

namespace karvel {

class Form;
class FormFiles;
class SessionStore;
class WindowParts;

class FilesFeature : public QObject {
  Q_OBJECT

 public:
  explicit FilesFeature(WindowParts& parts, QObject* parent = nullptr);

  FormFiles* files() const { return files_; }
  SessionStore* session() const { return session_; }

  // At start-up, once the start-up defaults are in: the demonstration
  // ticket is where undo stops and what counts as unmodified. Then, when
  // the last session left a form, the offer to recover it.
  void started();
  // The form changed: the document is modified, the recovery file due.
  void noteChange();
  // The recovery file written now: the window is closing.
  void flush();
  // The window may close: no unsaved changes, or the operator saved or
  // discarded them when asked.
  bool mayClose();

  // File → Recover Last Session: the form the last session left, as one
  // history step, and its file; false when there is none or the operator
  // kept the unsaved changes of the form.
  bool recoverLastSession();
  // Replaces the question Open…, Open Recent, Recover Last Session and
  // Import ask before they replace unsaved changes.
  void setUnsavedChangesQuestion(UnsavedChangesQuestion question);
  // Told, after recovering a session a merge left while printing, how far
  // that merge got.
  void onMergeRecovered(std::function<void(const MergeProgress&)> resume) { mergeRecovered_ = std::move(resume); }

 private slots:
  void savePressed();
  void restorePressed();
  void getFilePressed(int slot);


 signals:
  // A recovered session named the form's stock (empty: none).
  void stockRecovered(const QString& name);

 private:
  WindowParts& parts_;
  Form& form_;
  FormFiles* files_ = nullptr;
  SessionStore* session_ = nullptr;
  std::function<void(const MergeProgress&)> mergeRecovered_;
};

}  // namespace karvel
