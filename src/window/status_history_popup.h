#pragma once
// The status line's last messages in full, newest first with the time each
// came, in a small popup below the line. Any click outside closes it; the
// texts can be selected and copied.

#include <QFrame>
#include <deque>

#include "window/status_line.h"

class QVBoxLayout;

namespace karvel {

class StatusHistoryPopup : public QFrame {
  Q_OBJECT

 public:
  static constexpr int popup_width = 460;  // pixels

  explicit StatusHistoryPopup(QWidget* parent);

  void showEntries(const std::deque<StatusLine::Entry>& entries);
  // Shows the popup under `anchor`, right edges aligned, kept on its screen.
  void showBelow(const QWidget* anchor);

  // The texts as listed, newest first.
  QStringList texts() const;

 private:
  QVBoxLayout* list_ = nullptr;
};

}  // namespace karvel
