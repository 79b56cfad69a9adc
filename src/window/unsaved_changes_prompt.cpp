/*
 * Shows a modal warning over `parent` that names the form, with Save as the default button and
 * Cancel as the escape button, and turns the button pressed into an UnsavedChoice.
 */
#include "window/unsaved_changes_prompt.h"

#include <QMessageBox>

namespace karvel {

UnsavedChoice askAboutUnsavedChanges(QWidget* parent, const QString& documentName) {
  QMessageBox box(QMessageBox::Warning, QObject::tr("Unsaved Changes"),
                  QObject::tr("The form %1 has changes that are not saved.").arg(documentName),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("unsaved_changes"));
  box.setInformativeText(QObject::tr("Save them first?"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // Only Save and Discard map to their own choices; Escape and any other result of exec() fall to
  // cancel, so an unclear answer leaves the form as it is.
  switch (box.exec()) {
    case QMessageBox::Save: return UnsavedChoice::save;
    case QMessageBox::Discard: return UnsavedChoice::discard;
    default: return UnsavedChoice::cancel;
  }
}

}  // namespace karvel
