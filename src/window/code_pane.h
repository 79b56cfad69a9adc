#pragma once
// The ticket code pane `hcode`. Each repaint may hand it megabytes of code
// (every copy back to back), so it never lays out more than the operator
// can reach: it holds the start of the code and takes in more as the
// operator scrolls or moves the cursor towards the end.
//
// For the operator it is the whole code: editable, Tab types a tab, and a
// selection that reaches the end of what is held reaches the end of the
// code. Copying such a selection (Select All, then Copy) gives the rest of
// the code too, so copying the whole pane gives exactly the ticket code,
// with no line break added; cutting or typing over it drops that rest, so
// Select All and Cut leave the pane empty until the next pass. Bytes that
// are not UTF-8 appear as the field texts show them (window/field_text.h).

#include <QPlainTextEdit>
#include <cstddef>
#include <string>

namespace karvel {

class CodePane : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CodePane(QWidget* parent = nullptr);

  // Shows `code`, which must stay alive and unchanged until the next call
  // or `forgetCode`.
  void showCode(const std::string& code);
  // `code` is about to change: hold on to what is shown, read no more of it.
  void forgetCode();

  // The pane's whole text: what it holds, then the code not yet taken in.
  QString text() const;
  // Typed into (or cut) since the last showCode.
  bool edited() const { return edited_; }
  // Characters taken in so far, for the benchmarks.
  qsizetype heldCharacters() const { return document()->characterCount() - 1; }

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  std::size_t restSize() const { return code_ ? code_->size() - taken_ : 0; }
  void takeInMore();
  void takeInIfNearTheEnd();
  void noteChange(int position, int removed, int added);

  const std::string* code_ = nullptr;
  std::size_t taken_ = 0;  // bytes of `code_` held by the document
  bool filling_ = false;   // the pane's own writes, not the operator's
  bool edited_ = false;
};

}  // namespace karvel
