#pragma once
// The form as a document: File → Open…, Save, Save As… and Open Recent, the
// current file and whether the form differs from it, shown as the file's
// name with a modified mark beside the ticket settings. Every load goes
// through the settings reader and is one step of the form history.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "files/form_snapshot.h"
#include "window/recent_files.h"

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
  };

  FormFiles(Form& form, FormHistory& history, QLabel* nameLabel, Hooks hooks, QObject* parent = nullptr);

  // The form as it is now is the unmodified document (start-up).
  void markUnmodified();

  void openWithDialog();
  bool openPath(const QString& path);
  bool save();  // to the current file, or as Save As… without one
  bool saveAs();

  // The form was just written to or read from `path` (also by the "save"
  // and "restore" buttons): it becomes the current, unmodified file.
  void setCurrentFile(const QString& path);

  bool isModified() const;
  const QString& currentPath() const { return path_; }
  RecentFiles& recent() { return recent_; }

  // Shows the name and the mark as the form stands now.
  void refreshMark();
  // The form changed: the mark follows once the events of the moment ran.
  void noteChange() { markRefresh_.start(); }

 signals:
  void recentChanged();

 private:
  bool writeTo(const QString& path);

  Form& form_;
  FormHistory& history_;
  QLabel* nameLabel_;
  Hooks hooks_;
  RecentFiles recent_;
  QString path_;
  FormSnapshot unmodified_;
  QTimer markRefresh_;
};

}  // namespace karvel
