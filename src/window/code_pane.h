#pragma once
// The ticket code pane `hcode`. The code is every copy back to back,
// megabytes of it for a long run, so the pane is handed where to read it
// rather than the code itself: it reads and lays out the start of the
// code, and takes in more as the operator scrolls or moves the cursor
// towards the end. The code beyond is never made until it is reached.
//
// For the operator it is the whole code: editable, Tab types a tab
// (Ctrl+Tab and Ctrl+Shift+Tab move the focus on, so the keyboard can
// always leave it), and a
// selection that reaches the end of what is held reaches the end of the
// code. Copying such a selection (Select All, then Copy) gives the rest of
// the code too, so copying the whole pane gives exactly the ticket code,
// with no line break added; cutting or typing over it drops that rest, so
// Select All and Cut leave the pane empty until the next pass. Bytes that
// are not UTF-8 appear as the field texts show them (window/field_text.h).

#include <QPlainTextEdit>
#include <cstddef>
#include <functional>
#include <string>

namespace karvel {

class CodePane : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CodePane(QWidget* parent = nullptr);

  // Appends the next piece of the code to `out`; false when there is no more.
  using CodeSource = std::function<bool(std::string& out)>;

  // Shows the code `more` gives, read as far as it is shown; `more` must
  // give the same code until the next call or `forgetCode`.
  void showCode(CodeSource more);
  // Shows `code`, as a source of one piece.
  void showCode(const std::string& code);
  // The code is about to change: hold on to what is shown, read no more of it.
  void forgetCode();

  // The pane's whole text: what it holds, then the code not yet taken in.
  QString text() const;
  // Typed into (or cut) since the last showCode.
  bool edited() const { return edited_; }
  // Characters taken in so far, for the benchmarks.
  qsizetype heldCharacters() const { return document()->characterCount() - 1; }

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool hasRest() const { return taken_ < code_.size() || more_; }
  // Reads from the source until `code_` holds `bytes` past what is taken,
  // and one more, or the source ends.
  void readAhead(std::size_t bytes);
  std::string rest() const;  // the code not yet taken in, read to its end
  void takeInMore();
  void takeInIfNearTheEnd();
  void noteChange(int position, int removed, int added);

  mutable CodeSource more_;   // empty once the source has given all
  mutable std::string code_;  // the code read from the source so far
  std::size_t taken_ = 0;  // bytes of `code_` held by the document
  bool filling_ = false;   // the pane's own writes, not the operator's
  bool edited_ = false;
};

}  // namespace karvel
