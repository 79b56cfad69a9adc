#pragma once
// The window's own drawing surface: the content area that holds every
// control and, behind them, the preview painted from the last paint pass's
// display list, from the top-left corner.

#include <QWidget>

#include "form/display_list.h"
#include "render/page.h"

namespace karvel {

class TicketSurface : public QWidget {
  Q_OBJECT

 public:
  explicit TicketSurface(QWidget* parent = nullptr);

  // The list is not copied: it must live until the next call.
  void setDisplayList(const DisplayList* list) { list_ = list; }
  // A printed ticket drawn instead of the display list, `scale` pixels per
  // dot; nullptr brings the layout preview back. Not copied either.
  void setPrintedPage(const render::Page* page, double scale) {
    page_ = page;
    pageScale_ = scale;
  }

 signals:
  // Enter and Escape that no control took for itself.
  void defaultKeyPressed();
  void cancelKeyPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const DisplayList* list_ = nullptr;
  const render::Page* page_ = nullptr;
  double pageScale_ = 1;
};

}  // namespace karvel
