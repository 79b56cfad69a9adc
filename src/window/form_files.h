#pragma once
// The form as a document: File → Open…, Save, Save As… and Open Recent, the
// current file and whether the form differs from it, shown as the file's
// name with a modified mark beside the ticket settings. Every load goes
// through the settings reader and is one step of the form history. Open…
// and Open Recent ask first when the form has unsaved changes.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "files/form_snapshot.h"
#include "window/recent_files.h"
#include "window/unsaved_changes_prompt.h"

class QLabel;

namespace karvel {

class FileDialogs;
class FormHistory;

class FormFiles : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<FileDialogs&()> dialogs;
    std::function<void()> showForm;                   // after a load
    std::function<void(const QString&)> showProblem;  // a file that cannot be read or written
    std::function<QString()> stockName;               // the form's stock, kept beside a recent file
  };

  FormFiles(Form& form, FormHistory& history, QLabel* nameLabel, Hooks hooks, QObject* parent = nullptr);

  // The form as it is now is the unmodified document (start-up).
  void markUnmodified();

  // What Open…, Open Recent and Recover Last Session ask before they
  // replace a modified form.
  void setUnsavedChangesQuestion(UnsavedChangesQuestion question) { question_ = std::move(question); }
  // True when the form may be replaced: it has no unsaved changes, or the
  // operator saved or discarded them.
  bool settleUnsavedChanges();

  void openWithDialog();
  // Open Recent: a file that cannot be read is named and leaves the list.
  bool openPath(const QString& path);
  bool save();  // to the current file, or as Save As… without one
  bool saveAs();

  // The form was just written to or read from `path` (also by the "save"
  // and "restore" buttons): it becomes the current, unmodified file, kept
  // first in the recent files with the form's stock.
  void setCurrentFile(const QString& path);
  // The form was just read from `path`: the stock the recent files keep
  // beside it is chosen again (stockRecalled), before it becomes current.
  void recallStock(const QString& path);
  // The form was just put back from a recovered session that belonged to
  // `path` (empty: untitled) and held unsaved changes or not.
  void takeRecovered(const QString& path, bool unsaved);

  bool isModified() const;
  const QString& currentPath() const { return path_; }
  QString documentName() const;
  RecentFiles& recent() { return recent_; }

  // Shows the name and the mark as the form stands now.
  void refreshMark();
  // The form changed: the mark follows once the events of the moment ran.
  void noteChange() { markRefresh_.start(); }

 signals:
  void recentChanged();
  // A file read was on the recent list with this stock (empty: none).
  void stockRecalled(const QString& name);
  // A file was read into the form or the form written to one.
  void currentFileChanged();

 private:
  bool writeTo(const QString& path);
  std::optional<std::string> read(const QString& path);
  void load(const QString& path, const std::string& bytes);

  Form& form_;
  FormHistory& history_;
  QLabel* nameLabel_;
  Hooks hooks_;
  RecentFiles recent_;
  QString path_;
  std::optional<FormSnapshot> unmodified_;  // none: no file holds the form as it is
  UnsavedChangesQuestion question_;
  QTimer markRefresh_;
};

}  // namespace karvel
