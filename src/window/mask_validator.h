#pragma once
// The input masks of the form's fields ("##", "#", "#.###") as a validator rather
// than QLineEdit::inputMask, which pads with blanks and shows the literal
// "." in an empty field. The text stays exactly as typed: a "#" position
// takes a digit, any other mask character only itself, and the text is at
// most as long as the mask. Every prefix of a match is acceptable, so an
// empty or half-typed field is a value like any other.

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

 private:
  QString mask_;
};

}  // namespace karvel
