/*
 * Wires the window's file work to the form. FormFiles keeps the current file, the recent list and
 * the unsaved-changes question; SessionStore keeps the recovery file; FormHistory holds the undo
 * steps. Menu actions go straight to FormFiles and FormHistory, while the save, restore and
 * get-file buttons go through this class's own slots. Changes that replace the form run inside
 * parts_.historyStep, so each becomes one undo step.
 */
#include "window/files_feature.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "files/graphic_import.h"
#include "files/input_limits.h"
#include "files/settings_file.h"
#include "merge/field_target.h"
#include "window/field_text.h"
#include "window/file_dialogs.h"
#include "window/form_files.h"
#include "window/form_history.h"
#include "window/menu_bar.h"
#include "window/recover_offer.h"
#include "window/session_store.h"
#include "window/ticket_surface.h"
#include "window/whole_file.h"
#include "window/window_parts.h"

namespace karvel {

FilesFeature::FilesFeature(WindowParts& parts, QObject* parent) : QObject(parent), parts_(parts), form_(parts.form) {
  FormHistory* history = parts_.history;
  // Undo and redo change the form behind the controls, so the form is shown again after each.
  connect(history, &FormHistory::restored, this, [this] { parts_.showForm(); });

  auto* fileName = new QLabel(parts_.surface);
  fileName->setObjectName(QStringLiteral("file_name"));
  fileName->setGeometry(1118, 128, 195, 30);  // beside the ticket settings, clear of every control
  fileName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  fileName->setWordWrap(true);
  QFont font = fileName->font();
  font.setPointSize(9);
  fileName->setFont(font);
  FormFiles::Hooks hooks{[this]() -> FileDialogs& { return parts_.dialogs(); }, [this] { parts_.showForm(); },
                         [this](const QString& problem) { parts_.showFileNotice(problem); },
                         [this] { return session_ ? QString::fromStdString(session_->stock()) : QString(); }};
  files_ = new FormFiles(form_, *history, fileName, std::move(hooks), this);
  files_->setUnsavedChangesQuestion(
      [this](const QString& name) { return askAboutUnsavedChanges(parts_.window, name); });
  connect(files_, &FormFiles::currentFileChanged, this, [this] { parts_.clearStatus(StatusTopic::file); });

  session_ = new SessionStore(form_, *files_, this);
  // Each change to the recent list also marks the recovery file due.
  connect(files_, &FormFiles::recentChanged, session_, &SessionStore::noteChange);
  MenuBar* menus = parts_.menus;
  connect(menus, &MenuBar::recoverRequested, this, &FilesFeature::recoverLastSession);

  // The list is shared with other windows of the viewer: read again whenever it is shown.
  const auto showRecent = [this] { parts_.menus->setRecentFiles(files_->recent().paths()); };
  showRecent();
  connect(files_, &FormFiles::recentChanged, this, showRecent);
  connect(menus, &MenuBar::recentMenuOpening, this, showRecent);
  connect(menus, &MenuBar::openRequested, files_, &FormFiles::openWithDialog);
  connect(menus, &MenuBar::saveRequested, files_, &FormFiles::save);
  connect(menus, &MenuBar::saveAsRequested, files_, &FormFiles::saveAs);
  connect(menus, &MenuBar::recentRequested, files_, &FormFiles::openPath);
  connect(menus, &MenuBar::undoFormRequested, history, &FormHistory::undo);
  connect(menus, &MenuBar::redoFormRequested, history, &FormHistory::redo);

  const WindowControls& c = parts_.controls;
  connect(c.save, &QPushButton::clicked, this, &FilesFeature::savePressed);
  connect(c.restore, &QPushButton::clicked, this, &FilesFeature::restorePressed);
  // Enter on the ticket surface presses save and the cancel key presses restore, through the
  // buttons' clicks, so the same slots run.
  connect(parts_.surface, &TicketSurface::defaultKeyPressed, c.save, &QPushButton::click);
  connect(parts_.surface, &TicketSurface::cancelKeyPressed, c.restore, &QPushButton::click);
  for (int i = 0; i < Form::slot_count; ++i) {
    // Each slot's button carries its own index i into getFilePressed.
    connect(c.lines[static_cast<std::size_t>(i)].get_file, &QPushButton::clicked, this, [this, i] { getFilePressed(i); });
  }
}

void FilesFeature::started() {
  parts_.history->reset();
  // The history reset and the unmodified mark come before the session check, so the start-up form
  // is the base whether or not an offer follows.
  files_->markUnmodified();
  if (!session_->start()) return;
  auto* offer = new RecoverOffer(parts_.surface);
  offer->adjustSize();
  // Right-aligned, so its right edge stays at x 1175 whatever its width.
  offer->move(1175 - offer->width(), 40);  // right of the preview, left of the ticket settings
  // Kept while the operator keeps unsaved changes instead.
  connect(offer, &RecoverOffer::recoverChosen, this, [this, offer] {
    if (recoverLastSession()) offer->deleteLater();
  });
  offer->show();
}

void FilesFeature::noteChange() {
  files_->noteChange();
  session_->noteChange();
}

void FilesFeature::flush() { session_->flush(); }

bool FilesFeature::mayClose() { return files_->settleUnsavedChanges(); }

bool FilesFeature::recoverLastSession() {
  const std::optional<SessionRecord>& last = session_->lastSession();
  if (!last) {
    parts_.showStatus(tr("no earlier session to recover"));
    return false;
  }
  // Asked before anything is read into the form; keeping the changes ends here with the form
  // untouched.
  if (!files_->settleUnsavedChanges()) return false;
  parts_.historyStep([&] {
    restore_snapshot(form_, last->form);
    // A merge that was printing gives its controls back, as Stop Merge does.
    if (last->merge) {
      for (const auto& [name, value] : last->merge->given_back) {
        // A name that does not parse as a control is skipped.
        if (Result<FieldTarget> target = parse_field_name(name)) type_value(form_, *target, value);
      }
    }
    parts_.showForm();
  });
  // Outside the history step: the document takes the session's path and whether it had unsaved
  // changes.
  files_->takeRecovered(QString::fromStdString(last->path), last->unsaved);
  emit stockRecovered(QString::fromStdString(last->stock));
  // The resume callback runs only when one was set and the session had a merge, and it receives a
  // copy of that merge's progress.
  if (last->merge && mergeRecovered_) {
    const MergeProgress progress = *last->merge;
    mergeRecovered_(progress);
  }
  return true;
}

void FilesFeature::setUnsavedChangesQuestion(UnsavedChangesQuestion question) {
  files_->setUnsavedChangesQuestion(std::move(question));
}

// The text first, then the dialog; one write, bytes as they are. The file
// is replaced only once every byte is written: a full disk or a refused
// path leaves the old file as it was, and the status line says why.
void FilesFeature::savePressed() {
  std::string text = settings_text(form_);
  QString path = parts_.dialogs().saveFileName(QStringLiteral("MyInfo.txt"), settingsSaveCaption());
  if (path.isEmpty()) return;
  if (const QString problem = writeWholeFile(path, text); !problem.isEmpty()) {
    parts_.showFileNotice(problem);
    return;
  }
  // The file becomes current only after a complete write.
  files_->setCurrentFile(path);
}

void FilesFeature::restorePressed() {
  QString path = parts_.dialogs().openFileName(settingsFileFilter());
  if (path.isEmpty()) return;
  const std::optional<std::string> bytes = parts_.readFile(path, largest_form_file);
  // Nothing changes when the file could not be read within largest_form_file.
  if (!bytes) return;
  parts_.historyStep([&] {
    restore_settings(form_, *bytes);
    parts_.showForm();
  });
  files_->recallStock(path);
  files_->setCurrentFile(path);
}

// The slot's graphic goes before the dialog opens.
void FilesFeature::getFilePressed(int slot) {
  // The form as it was is committed first, so clearing the graphic can be undone; a cancelled
  // dialog leaves the slot empty.
  parts_.history->commit();
  clear_graphic(form_, slot);
  QString path = parts_.dialogs().openFileName(graphicsFileFilter());
  if (path.isEmpty()) return;
  std::optional<std::string> bytes = parts_.readFile(path, largest_graphic_file);
  if (!bytes) return;
  // The path is stored with native separators and converted to form bytes, so raw-byte characters
  // go back to their bytes.
  import_graphic(form_, slot, std::move(*bytes), formBytes(QDir::toNativeSeparators(path)));
  parts_.history->commit();
}

}  // namespace karvel
