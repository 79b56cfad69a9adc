// The window's files: the "save" and "restore" buttons, "get graphics",
// File → Open…, Save, Save As… and Open Recent through the form's document
// (`FormFiles`), the form history, and the last session's recovery.

#include <QDir>

#include "files/graphic_import.h"
#include "files/session_file.h"
#include "merge/field_target.h"
#include "files/settings_file.h"
#include "window/field_text.h"
#include "window/file_dialogs.h"
#include "window/form_files.h"
#include "window/form_history.h"
#include "window/main_window.h"
#include "window/menu_bar.h"
#include "window/position_readout.h"
#include "window/recover_offer.h"
#include "window/session_store.h"
#include "window/slot_drag.h"
#include "window/ticket_surface.h"
#include "window/whole_file.h"
#include "files/input_limits.h"

namespace karvel {
bool MainWindow::recoverLastSession() {
  const std::optional<SessionRecord>& last = session_->lastSession();
  if (!last) {
    showStatus(tr("no earlier session to recover"));
    return false;
  }
  if (!files_->settleUnsavedChanges()) return false;
  historyStep([&] {
    restore_snapshot(form_, last->form);
    // A merge that was printing gives its controls back, as Stop Merge does.
    if (last->merge) {
      for (const auto& [name, value] : last->merge->given_back) {
        if (Result<FieldTarget> target = parse_field_name(name)) type_value(form_, *target, value);
      }
    }
    showForm();
  });
  files_->takeRecovered(QString::fromStdString(last->path), last->unsaved);
  if (last->merge) {
    const MergeProgress progress = *last->merge;
    offerToResumeMerge(progress);
  }
  return true;
}

void MainWindow::setUnsavedChangesQuestion(UnsavedChangesQuestion question) {
  files_->setUnsavedChangesQuestion(std::move(question));
}

// The form history, the document files and the menu entries that use them.
void MainWindow::createDocumentParts() {
  history_ = new FormHistory(form_, this);
  connect(history_, &FormHistory::restored, this, &MainWindow::showForm);

  auto* fileName = new QLabel(surface_);
  fileName->setObjectName(QStringLiteral("file_name"));
  fileName->setGeometry(1118, 128, 195, 30);  // beside the ticket settings, clear of every control
  fileName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  fileName->setWordWrap(true);
  QFont font = fileName->font();
  font.setPointSize(9);
  fileName->setFont(font);
  FormFiles::Hooks hooks{[this]() -> FileDialogs& { return *dialogs_; }, [this] { showForm(); },
                         [this](const QString& problem) { showFileNotice(problem); }};
  files_ = new FormFiles(form_, *history_, fileName, std::move(hooks), this);
  files_->setUnsavedChangesQuestion([this](const QString& name) { return askAboutUnsavedChanges(this, name); });
  connect(files_, &FormFiles::currentFileChanged, this, [this] { clearStatus(StatusTopic::file); });

  auto* readout = new QLabel(surface_);
  readout->setObjectName(QStringLiteral("position_readout"));
  // Left of the printed view's zoom and copy stepper, clear of both.
  readout->setGeometry(660, 424, 215, 18);
  readout->setFont(font);
  session_ = new SessionStore(form_, *files_, this);
  session_->setAmendment([this](SessionRecord& record) { amendSession(record); });
  connect(files_, &FormFiles::recentChanged, session_, &SessionStore::noteChange);
  connect(menuBar_, &MenuBar::recoverRequested, this, &MainWindow::recoverLastSession);

  slotDrag_ = new SlotDrag(form_, *history_, controls_, surface_, readout);
  positionReadout_ = new PositionReadout(controls_, readout, this);

  // The list is shared with other windows of the viewer: read again whenever it is shown.
  const auto showRecent = [this] { menuBar_->setRecentFiles(files_->recent().paths()); };
  showRecent();
  connect(files_, &FormFiles::recentChanged, this, showRecent);
  connect(menuBar_, &MenuBar::recentMenuOpening, this, showRecent);
  connect(menuBar_, &MenuBar::openRequested, files_, &FormFiles::openWithDialog);
  connect(menuBar_, &MenuBar::saveRequested, files_, &FormFiles::save);
  connect(menuBar_, &MenuBar::saveAsRequested, files_, &FormFiles::saveAs);
  connect(menuBar_, &MenuBar::recentRequested, files_, &FormFiles::openPath);
  connect(menuBar_, &MenuBar::undoFormRequested, history_, &FormHistory::undo);
  connect(menuBar_, &MenuBar::redoFormRequested, history_, &FormHistory::redo);
  connect(menuBar_, &MenuBar::importRequested, this, [this] { importPrinterCode(); });
}

// An operator action that is one step of the form history on its own.
void MainWindow::historyStep(const std::function<void()>& change) {
  history_->commit();
  change();
  history_->commit();
}

// The text first, then the dialog; one write, bytes as they are. The file
// is replaced only once every byte is written: a full disk or a refused
// path leaves the old file as it was, and the status line says why.
void MainWindow::savePressed() {
  std::string text = settings_text(form_);
  QString path = dialogs_->saveFileName(QStringLiteral("MyInfo.txt"), settingsSaveCaption());
  if (path.isEmpty()) return;
  if (const QString problem = writeWholeFile(path, text); !problem.isEmpty()) {
    showFileNotice(problem);
    return;
  }
  files_->setCurrentFile(path);
}

void MainWindow::showFileNotice(const QString& notice) { showStatus(notice, StatusTopic::file); }

// The file's bytes; nullopt once its error is in the status line. A file
// read clears the last file error.
std::optional<std::string> MainWindow::readFile(const QString& path, std::uint64_t largest) {
  Result<std::string> bytes = readWholeFile(path, largest);
  if (!bytes) {
    showFileNotice(QString::fromStdString(bytes.error().message));
    return std::nullopt;
  }
  clearStatus(StatusTopic::file);
  return std::move(bytes).value();
}

void MainWindow::restorePressed() {
  QString path = dialogs_->openFileName(settingsFileFilter());
  if (path.isEmpty()) return;
  const std::optional<std::string> bytes = readFile(path, largest_form_file);
  if (!bytes) return;
  historyStep([&] {
    restore_settings(form_, *bytes);
    showForm();
  });
  files_->setCurrentFile(path);
}

// The slot's graphic goes before the dialog opens.
void MainWindow::getFilePressed(int slot) {
  history_->commit();
  clear_graphic(form_, slot);
  QString path = dialogs_->openFileName(graphicsFileFilter());
  if (path.isEmpty()) return;
  std::optional<std::string> bytes = readFile(path, largest_graphic_file);
  if (!bytes) return;
  import_graphic(form_, slot, std::move(*bytes), formBytes(QDir::toNativeSeparators(path)));
  history_->commit();
}

}  // namespace karvel
