#include "window/status_history_popup.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <ranges>

namespace karvel {

StatusHistoryPopup::StatusHistoryPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName(QStringLiteral("status_history"));
  setFrameShape(QFrame::StyledPanel);
  setAttribute(Qt::WA_DeleteOnClose, false);  // the line opens it again
  list_ = new QVBoxLayout(this);
  list_->setContentsMargins(8, 6, 8, 6);
  list_->setSpacing(4);
  setFixedWidth(popup_width);
}

void StatusHistoryPopup::showEntries(const std::deque<StatusLine::Entry>& entries) {
  while (QLayoutItem* item = list_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const StatusLine::Entry& entry : entries | std::views::reverse) {
    auto* time = new QLabel(QLocale().toString(entry.time.time(), QStringLiteral("HH:mm:ss")), this);
    time->setObjectName(QStringLiteral("status_time"));
    time->setEnabled(false);  // drawn dimmed: the text is what matters
    auto* text = new QLabel(entry.text, this);
    text->setObjectName(QStringLiteral("status_text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    row->addWidget(time, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* holder = new QWidget(this);
    row->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(row);
    list_->addWidget(holder);
  }
  adjustSize();
}

QStringList StatusHistoryPopup::texts() const {
  QStringList shown;
  for (int i = 0; i < list_->count(); ++i) {
    if (auto* text = list_->itemAt(i)->widget()->findChild<QLabel*>(QStringLiteral("status_text"))) {
      shown << text->text();
    }
  }
  return shown;
}

void StatusHistoryPopup::showBelow(const QWidget* anchor) {
  const QRect line(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
  QPoint at(line.right() - width() + 1, line.bottom() + 1);
  if (const QScreen* screen = anchor->screen()) {
    const QRect room = screen->availableGeometry();
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width() + 1)));
    if (at.y() + height() > room.bottom() + 1) at.setY(line.top() - height());  // above when no room below
  }
  move(at);
  show();
}

}  // namespace karvel
