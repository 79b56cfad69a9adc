#include "window/status_history_popup.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <ranges>

namespace karvel {
namespace {

constexpr int frame_margin = 1;  // around the scroll area, inside the frame

}  // namespace

StatusHistoryPopup::StatusHistoryPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName(QStringLiteral("status_history"));
  setFrameShape(QFrame::StyledPanel);
  setAttribute(Qt::WA_DeleteOnClose, false);  // the line opens it again
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(frame_margin, frame_margin, frame_margin, frame_margin);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("status_history_scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* content = new QWidget(scroll_);
  list_ = new QVBoxLayout(content);
  list_->setContentsMargins(8, 6, 8, 6);
  list_->setSpacing(4);
  scroll_->setWidget(content);
  outer->addWidget(scroll_);
  setFixedWidth(popup_width);
}

void StatusHistoryPopup::showEntries(const std::deque<StatusLine::Entry>& entries) {
  while (QLayoutItem* item = list_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  QWidget* content = scroll_->widget();
  for (const StatusLine::Entry& entry : entries | std::views::reverse) {
    auto* time = new QLabel(QLocale().toString(entry.time.time(), QStringLiteral("HH:mm:ss")), content);
    time->setObjectName(QStringLiteral("status_time"));
    time->setEnabled(false);  // drawn dimmed: the text is what matters
    auto* text = new QLabel(entry.text, content);
    text->setObjectName(QStringLiteral("status_text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    row->addWidget(time, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* holder = new QWidget(content);
    row->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(row);
    list_->addWidget(holder);
  }
  list_->addStretch(1);
  if (isVisible()) place();
}

QStringList StatusHistoryPopup::texts() const {
  QStringList shown;
  for (int i = 0; i < list_->count(); ++i) {
    QWidget* holder = list_->itemAt(i)->widget();
    if (!holder) continue;  // the stretch at the end
    if (auto* text = holder->findChild<QLabel*>(QStringLiteral("status_text"))) shown << text->text();
  }
  return shown;
}

void StatusHistoryPopup::showBelow(const QWidget* anchor) {
  anchor_ = anchor;
  place();
  show();
  place();  // again with the window's frame, known once shown (most platforms give a popup none)
}

// Below the line when the whole list fits there, else on the side with
// more room; as tall as the list or the room, whichever is less, and
// scrolled to the top, where the newest message stands. Sizes count the
// window's frame, so the frame stays on the screen too.
void StatusHistoryPopup::place() {
  if (!anchor_) return;
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const int frameWide = outer.width() - inner.width();
  const int frameHigh = outer.height() - inner.height();
  // The list's height at the popup's width, wrapped texts included.
  const int contentWidth = popup_width - 2 * frame_margin - 2 * frameWidth();
  const QLayout* layout = scroll_->widget()->layout();
  const int contentHeight = layout->hasHeightForWidth() ? layout->totalHeightForWidth(contentWidth)
                                                        : layout->totalSizeHint().height();
  const int wanted = contentHeight + 2 * frame_margin + 2 * frameWidth() + frameHigh;
  const int wide = popup_width + frameWide;

  const QRect line(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
  QPoint at(line.right() - wide + 1, line.bottom() + 1);
  int high = wanted;
  if (const QScreen* screen = anchor_->screen()) {
    const QRect room = screen->availableGeometry();
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - wide + 1)));
    const int below = room.bottom() + 1 - (line.bottom() + 1);
    const int above = line.top() - room.top();
    if (wanted <= below) {
      at.setY(line.bottom() + 1);
    } else if (wanted <= above) {
      at.setY(line.top() - wanted);
    } else if (below >= above) {
      high = std::max(below, 0);
      at.setY(line.bottom() + 1);
    } else {
      high = above;
      at.setY(room.top());
    }
    // A line itself off the screen still gets a popup on it.
    high = std::clamp(high, std::min(minimumSizeHint().height() + frameHigh, room.height()), room.height());
    at.setY(std::clamp(at.y(), room.top(), room.bottom() + 1 - high));
  }
  setFixedHeight(high - frameHigh);
  move(at);  // a window's position is its frame's
  scroll_->verticalScrollBar()->setValue(0);
}

}  // namespace karvel
