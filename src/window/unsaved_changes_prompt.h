#pragma once
// Before File → Open…, Open Recent, Recover Last Session or Import replace a
// form, and before the window closes (File → Exit, the close button) on a form
// with unsaved changes, the operator is asked what becomes of them: save
// them first, discard them, or keep the form and do nothing. A seam, so
// tests can answer in place of the operator.

#include <QString>
#include <functional>

class QWidget;

namespace karvel {

enum class UnsavedChoice { save, discard, cancel };

// Asked with the name of the form's file ("untitled" without one).
using UnsavedChangesQuestion = std::function<UnsavedChoice(const QString& documentName)>;

// The question as a message box over `parent`: Save, Discard, Cancel.
UnsavedChoice askAboutUnsavedChanges(QWidget* parent, const QString& documentName);

}  // namespace karvel
