#pragma once
// What every feature of the window shares: the form, the controls and the
// surface they sit on, the menus, the file dialogs, the form history, the
// status line, and showing the whole form again after a change of many
// fields. The window makes one and hands it to each feature it owns
// (`preview_feature.h`, `files_feature.h`, `printing_feature.h`,
// `merge_feature.h`, `import_feature.h`); a feature reaches another only
// through that feature's own interface.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window/status_line.h"
#include "window/window_controls.h"

class QWidget;

namespace karvel {

class FileDialogs;
class Form;
class FormBinding;
class FormHistory;
class MenuBar;
class TicketSurface;

class WindowParts {
 public:
  WindowParts(QWidget* window, Form& form, MenuBar* menus, TicketSurface* surface, const WindowControls& controls,
              FormHistory* history, std::unique_ptr<FileDialogs> dialogs);
  ~WindowParts();

  QWidget* const window;  // the parent of the window's dialogs
  Form& form;
  MenuBar* const menus;
  TicketSurface* const surface;
  const WindowControls& controls;
  FormHistory* const history;
  FormBinding* binding = nullptr;  // set once the window made it

  // Save, restore, get graphics, Open…, Merge Data… and Import ask these.
  FileDialogs& dialogs() const { return *dialogs_; }
  void setDialogs(std::unique_ptr<FileDialogs> dialogs);

  StatusLine* statusLine() const { return controls.printer_status; }
  void showStatus(const QString& text, StatusTopic topic = StatusTopic::note) const;
  // Takes a message about `topic` off the status line once it no longer
  // holds, leaving anything else shown there since.
  void clearStatus(StatusTopic topic) const;
  void showFileNotice(const QString& notice) const { showStatus(notice, StatusTopic::file); }
  // The file's bytes; nullopt once its error is in the status line. A file
  // read clears the last file error.
  std::optional<std::string> readFile(const QString& path, std::uint64_t largest) const;

  // An operator action that is one step of the form history on its own.
  void historyStep(const std::function<void()>& change) const;
  // Every control shows the form's value again (after a load or an undo).
  void showForm() const;

 private:
  std::unique_ptr<FileDialogs> dialogs_;
};

}  // namespace karvel
