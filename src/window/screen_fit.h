#pragma once
// On a screen smaller than the window's fixed layout, the window opens
// within the screen's available area, frame included, and its content
// scrolls (the scroll area around the surface). The area then keeps the
// controls it is given (PRINT and the status line) in view whenever it is
// sized; Tab scrolls the focused control into view on its own.

#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

namespace karvel {

class ScreenFit : public QObject {
  Q_OBJECT

 public:
  ScreenFit(QWidget* window, QScrollArea* area, QList<QWidget*> keepInView);

  // Once the window is shown, when its frame is known: shrinks and moves
  // it into its screen's available area where it does not fit.
  void fitWindow();
  // Scrolls the area so the controls to keep in view are.
  void keepInView();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QScrollArea* area_;
  QWidget* viewport_;
  QList<QPointer<QWidget>> keep_;
};

}  // namespace karvel
