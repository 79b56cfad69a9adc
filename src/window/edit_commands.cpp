/*
 * Applies one Edit menu command to whichever text widget has the focus, through that widget's own
 * editing calls. An editable combo box is redirected to its line edit. A combo box without one,
 * and any widget that is neither a QLineEdit nor a QPlainTextEdit, gives false.
 */
#include "window/edit_commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace karvel {
namespace {

void apply(QLineEdit& field, EditCommand command) {
  switch (command) {
    case EditCommand::undo: field.undo(); break;
    case EditCommand::cut: field.cut(); break;
    case EditCommand::copy: field.copy(); break;
    case EditCommand::paste: field.paste(); break;
    case EditCommand::clear:
      // QLineEdit::del alone would delete the character after the cursor when nothing is selected.
      if (field.hasSelectedText()) field.del();  // the selection only
      break;
    case EditCommand::selectAll: field.selectAll(); break;
  }
}

void apply(QPlainTextEdit& area, EditCommand command) {
  switch (command) {
    case EditCommand::undo: area.undo(); break;
    case EditCommand::cut: area.cut(); break;
    case EditCommand::copy: area.copy(); break;
    case EditCommand::paste: area.paste(); break;
    case EditCommand::clear: {
      QTextCursor cursor = area.textCursor();
      // Does nothing without a selection; setting the cursor back puts the widget's cursor where
      // the removal left it.
      cursor.removeSelectedText();
      area.setTextCursor(cursor);
      break;
    }
    case EditCommand::selectAll: area.selectAll(); break;
  }
}

}  // namespace

bool applyEditCommand(QWidget* focus, EditCommand command) {
  if (!focus) return false;
  if (auto* combo = qobject_cast<QComboBox*>(focus)) {
    if (!combo->lineEdit()) return false;
    focus = combo->lineEdit();
  }
  if (auto* field = qobject_cast<QLineEdit*>(focus)) {
    apply(*field, command);
    return true;
  }
  if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
    apply(*area, command);
    return true;
  }
  return false;
}

}  // namespace karvel
