#pragma once
// The status line's last messages in full, newest first with the time each
// came, in a small popup below the line (above it when there is more room
// there). Any click outside closes it; the texts can be selected and
// copied. It never reaches past its screen: a list taller than the room
// scrolls, the newest message in view.

#include <QFrame>
#include <QPointer>
#include <deque>

#include "window/status_line.h"

class QScrollArea;
class QVBoxLayout;

namespace karvel {

class StatusHistoryPopup : public QFrame {
  Q_OBJECT

 public:
  static constexpr int popup_width = 460;  // pixels

  explicit StatusHistoryPopup(QWidget* parent);

  // Lists `entries`; an open popup is placed again for its new height.
  void showEntries(const std::deque<StatusLine::Entry>& entries);
  // Shows the popup under `anchor`, right edges aligned, kept on its screen.
  void showBelow(const QWidget* anchor);

  // The texts as listed, newest first.
  QStringList texts() const;
  QScrollArea* scrollArea() const { return scroll_; }

 private:
  void place();

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QPointer<const QWidget> anchor_;
};

}  // namespace karvel
