#pragma once
// The wheel changes a combo box, slider or spin box only while it has the
// keyboard focus; over one that does not, the wheel scrolls what holds it
// (the window's scroll area), as over any other part of the window, and
// never gives the control the focus.

#include <QObject>

class QWidget;

namespace karvel {

class WheelGuard : public QObject {
  Q_OBJECT

 public:
  // Guards every such control under `root` made so far.
  static void guard(QWidget* root);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace karvel
