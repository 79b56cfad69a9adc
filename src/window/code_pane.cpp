#include "window/code_pane.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

#include "window/field_text.h"

namespace karvel {
namespace {

// A few screens of the 321 × 374 pane at first, more as it is reached.
constexpr std::size_t first_bytes = 4096;
constexpr std::size_t more_bytes = 16384;

// The end of a piece of at most `count` bytes from `from`, never inside a
// UTF-8 sequence.
std::size_t pieceEnd(const std::string& code, std::size_t from, std::size_t count) {
  std::size_t end = std::min(code.size(), from + count);
  for (int back = 0; back < 3 && end < code.size() && end > from; ++back) {
    if ((static_cast<unsigned char>(code[end]) & 0xC0) != 0x80) break;
    --end;
  }
  return end;
}

}  // namespace

CodePane::CodePane(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab types a tab here, as the pane has always taken it; Ctrl+Tab and
  // Ctrl+Shift+Tab leave it, so the pane is no trap for the keyboard.
  setTabChangesFocus(false);
  // Queued: the text is never changed under the edit that moved the view.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CodePane::takeInIfNearTheEnd, Qt::QueuedConnection);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodePane::takeInIfNearTheEnd, Qt::QueuedConnection);
  connect(document(), &QTextDocument::contentsChange, this, &CodePane::noteChange);
}

void CodePane::showCode(CodeSource more) {
  more_ = std::move(more);
  code_.clear();
  taken_ = 0;
  readAhead(first_bytes);
  taken_ = pieceEnd(code_, 0, first_bytes);
  {
    QSignalBlocker blocker(this);
    filling_ = true;
    setPlainText(fieldText(std::string_view(code_).substr(0, taken_)));
    filling_ = false;
  }
  edited_ = false;
}

void CodePane::showCode(const std::string& code) {
  showCode([code, given = false](std::string& out) mutable {
    if (given) return false;
    out.append(code);
    given = true;
    return true;
  });
}

void CodePane::forgetCode() {
  more_ = nullptr;
  code_.clear();
  code_.shrink_to_fit();
  taken_ = 0;
}

void CodePane::readAhead(std::size_t bytes) {
  while (more_ && code_.size() <= taken_ + bytes) {
    if (!more_(code_)) more_ = nullptr;
  }
}

// Read to the end once asked for: the source reads only forwards.
std::string CodePane::rest() const {
  while (more_) {
    if (!more_(code_)) more_ = nullptr;
  }
  return code_.substr(std::min(taken_, code_.size()));
}

QString CodePane::text() const {
  QString held = toPlainText();
  if (hasRest()) held += fieldText(rest());
  return held;
}

// A selection that reaches the end of what is held reaches the end of the code.
QMimeData* CodePane::createMimeDataFromSelection() const {
  QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
  const QTextCursor cursor = textCursor();
  if (hasRest() && cursor.hasSelection() && cursor.selectionEnd() == document()->characterCount() - 1) {
    data->setText(data->text() + fieldText(rest()));
  }
  return data;
}

void CodePane::takeInMore() {
  readAhead(more_bytes);
  const std::size_t end = pieceEnd(code_, taken_, more_bytes);
  const QString piece = fieldText(std::string_view(code_).substr(taken_, end - taken_));
  taken_ = end;
  // Taken in behind the operator's back: the cursor and the selection stay
  // where they are, and undo never takes the code back out.
  QTextCursor kept = textCursor();
  const int anchor = kept.anchor();
  const int position = kept.position();
  QSignalBlocker blocker(this);
  filling_ = true;
  QTextCursor atEnd(document());
  atEnd.movePosition(QTextCursor::End);
  document()->setUndoRedoEnabled(false);
  atEnd.insertText(piece);
  document()->setUndoRedoEnabled(true);
  kept.setPosition(anchor);
  kept.setPosition(position, QTextCursor::KeepAnchor);
  setTextCursor(kept);
  filling_ = false;
}

// Scrolled to the last screen, or a bare cursor at the end: more code.
void CodePane::takeInIfNearTheEnd() {
  if (filling_ || !hasRest()) return;
  const QScrollBar* bar = verticalScrollBar();
  const bool lastScreen = bar->maximum() > 0 && bar->value() >= bar->maximum() - bar->pageStep();
  const QTextCursor cursor = textCursor();
  const bool cursorAtEnd = !cursor.hasSelection() && cursor.position() == document()->characterCount() - 1;
  if (lastScreen || cursorAtEnd) takeInMore();
}

// The operator removed text up to the end of what is held: with it goes the
// rest of the code, as a copy of the same selection would have carried it.
void CodePane::noteChange(int position, int removed, int added) {
  if (filling_) return;
  edited_ = true;
  const int heldBefore = document()->characterCount() - 1 - added + removed;
  if (removed > 0 && position + removed >= heldBefore) {
    more_ = nullptr;
    taken_ = code_.size();
  }
}

// Ctrl+Tab and Ctrl+Shift+Tab move the focus on; Tab types a tab.
void CodePane::keyPressEvent(QKeyEvent* event) {
  const bool leaving = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                       (event->modifiers() & Qt::ControlModifier);
  if (leaving) {
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    QWidget::focusNextPrevChild(!back);  // the edit's own refuses while Tab types tabs
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace karvel
