#pragma once
// The window's own drawing surface: the content area that holds every
// control and, behind them, the preview painted from the last paint pass's
// display list, from the top-left corner.

#include <QWidget>

#include <QImage>
#include <functional>

#include "form/display_list.h"

namespace karvel {

class TicketSurface : public QWidget {
  Q_OBJECT

 public:
  explicit TicketSurface(QWidget* parent = nullptr);

  // The list is not copied: it must live until the next call.
  void setDisplayList(const DisplayList* list) { list_ = list; }
  // A printed ticket drawn from the top-left corner instead of the display
  // list; a null image brings the layout preview back.
  void setPrintedTicket(const QImage& ticket) { ticket_ = ticket; }
  // Drawn first, under the layout preview or the printed ticket (a stock's
  // artwork); `printed` says which lies over it. Over an underlay the
  // printed ticket darkens what is under it where it prints and leaves it
  // be where the paper stays white.
  using Underlay = std::function<void(QPainter& painter, bool printed)>;
  void setUnderlay(Underlay underlay) { underlay_ = std::move(underlay); }

 signals:
  // Enter and Escape that no control took for itself.
  void defaultKeyPressed();
  void cancelKeyPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const DisplayList* list_ = nullptr;
  QImage ticket_;
  Underlay underlay_;
};

}  // namespace karvel
