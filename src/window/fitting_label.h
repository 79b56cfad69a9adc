#pragma once
// Keeps a label's text readable when it is wider than the label's fixed
// box: the font shrinks until the text fits, down to a smallest size, and
// past that the text is elided with the whole of it in the tooltip. A text
// that fits is left to the label and drawn exactly as before.

#include <QFont>
#include <QObject>
#include <QString>

class QLabel;

namespace karvel {

class FittingLabel : public QObject {
  Q_OBJECT

 public:
  static constexpr int smallest_points = 7;

  // Watches `label`; owned by it.
  static FittingLabel* install(QLabel* label);

  struct Fit {
    QFont font;
    QString text;  // elided when even the smallest font is too wide
    bool changed = false;
  };
  // How `label`'s current text is drawn in its box.
  static Fit fitOf(const QLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit FittingLabel(QLabel* label);
  void paintFitted(QLabel* label, const Fit& fit);

  QString tooltip_;  // the tooltip this set, so that it takes back only its own
};

}  // namespace karvel
