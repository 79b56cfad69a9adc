#pragma once
// The input masks of the form's fields ("##", "#", "#.###") as a validator rather
// than QLineEdit::inputMask, which pads with blanks and shows the literal
// "." in an empty field. The text stays exactly as typed: a "#" position
// takes a digit, any other mask character only itself, and the text is at
// most as long as the mask. Every prefix of a match is acceptable, so an
// empty or half-typed field is a value like any other.
//
// The mask limits typing only. A value the form holds (a restore, the
// command line) is shown whole even when the mask does not fit it, and the
// operator may still shorten it; typing never makes such a text longer.

#include <QString>
#include <QValidator>

namespace karvel {

class MaskValidator : public QValidator {
  Q_OBJECT

 public:
  explicit MaskValidator(QString mask, QObject* parent = nullptr);

  const QString& mask() const { return mask_; }
  bool matches(const QString& text) const;
  State validate(QString& text, int& pos) const override;

  // The field is about to show `text` from the form: it stands as it is.
  void allow(const QString& text);

 private:
  QString mask_;
  QString allowed_;
  mutable qsizetype lastSize_ = 0;  // of the last text let through
};

}  // namespace karvel
