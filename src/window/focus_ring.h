#pragma once
// A ring drawn around whichever control on the surface has the keyboard
// focus, so the focus is plain to see in light and dark palettes alike,
// whatever the style draws of its own. Two pixels wide, in the palette's
// highlight colour where that stands out from the window's background by
// at least 3:1, otherwise in its text colour. It never takes the mouse or
// the focus, and lies over the surface rather than on it (a child of the
// surface's parent, the scroll area's viewport), so the surface holds the
// window's controls only.

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace karvel {

class FocusRing : public QWidget {
  Q_OBJECT

 public:
  // `surface` must have its parent already.
  explicit FocusRing(QWidget* surface);

  // The control the ring is drawn around; null while the focus is elsewhere.
  QWidget* target() const { return target_; }
  // The ring's colour in the surface's palette as it is now.
  QColor colour() const;

  static constexpr int width = 2;
  static constexpr int gap = 1;  // between the ring and the control

  // The contrast ratio of two colours (WCAG 2 relative luminance), 1 to 21.
  static double contrast(const QColor& a, const QColor& b);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(QWidget* focused);
  void place();

  QWidget* surface_;
  QPointer<QWidget> target_;
};

}  // namespace karvel
