/*
 * A label that keeps its last messages with their times, draws its text shortened to fit, and
 * opens a popup of that history on a left click or on Return, Enter or Space. showMessage and
 * clearTopic change the text and topic, and each change runs refit, which sets the tooltip by
 * comparing the drawn text with the full one. paintEvent draws fitted() of the text instead of the
 * label's own drawing, so resizes and font changes refit too. The popup is made on first use,
 * parented to the line, and refilled while open whenever a message arrives.
 */
#include "window/status_line.h"

#include <QKeyEvent>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "window/status_history_popup.h"

namespace karvel {
namespace {

const QChar ellipsis(0x2026);

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// A word that names a file by its folders: "/tmp/a/b.csv", "C:\x\y.txt",
// "~/forms/a.txt", "forms/old/a.txt"; never a lone "1/3".
bool isPath(const QString& word) {
  const auto separators = std::count_if(word.begin(), word.end(), isSeparator);
  if (separators == 0) return false;
  // The word is not empty here, since it holds a separator; one separator is enough after a
  // leading separator, a "~" or a drive such as "C:\", and the size check keeps word[2] in range.
  const bool rooted = isSeparator(word.front()) || word.front() == u'~' ||
                      (word.size() > 2 && word[1] == u':' && isSeparator(word[2]));
  return rooted || separators >= 2;
}

// "/tmp/forms/a.csv:" becomes "…/a.csv:": the file's name is what the
// operator looks for.
QString folderless(const QString& path) {
  // Callers pass paths, which always hold a separator, so the scan stops at the last one and mid
  // keeps it: "/tmp/a.csv" becomes "…/a.csv".
  qsizetype last = path.size() - 1;
  while (last >= 0 && !isSeparator(path[last])) --last;
  return ellipsis + path.mid(last);
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::TabFocus);  // its last messages open from the keyboard too
}

void StatusLine::showMessage(const QString& text, StatusTopic topic) {
  const QString trimmed = text.trimmed();
  // A repeat of the shown text under the same topic adds no history entry; a repeat under another
  // topic passes and is recorded again.
  if (trimmed == this->text() && (trimmed.isEmpty() || topic == topic_)) return;  // a standing message, told again
  // A cleared line holds no topic, so a later clearTopic for the old one does nothing.
  topic_ = trimmed.isEmpty() ? StatusTopic::note : topic;
  setText(trimmed);
  setAccessibleDescription(trimmed);  // read whole, however the line shortens it
  if (!trimmed.isEmpty()) {
    // Only non-empty messages are kept; past kept_messages the oldest drops, so the 21st message
    // pushes out the first.
    history_.push_back({QDateTime::currentDateTime(), trimmed, topic});
    while (history_.size() > static_cast<std::size_t>(kept_messages)) history_.pop_front();
  }
  // The hand stays once anything was recorded, even after the line clears, since the history still
  // opens.
  setCursor(history_.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  refit();
  if (popup_ && popup_->isVisible()) popup_->showEntries(history_);
}

void StatusLine::clearTopic(StatusTopic topic) {
  // Only a message filed under this topic leaves; a newer one of another topic stays.
  if (topic_ != topic || text().isEmpty()) return;
  topic_ = StatusTopic::note;
  setText(QString());
  setAccessibleDescription(QString());
  refit();
}

QString StatusLine::fitted(const QString& text, const QFontMetrics& metrics, int width) {
  // A text that is too wide is split at spaces, and its paths lose their folders longest first,
  // remeasured after each. For example, "cannot read /a/b/c.csv" becomes "cannot read …/c.csv",
  // and the first version that fits is returned.
  if (metrics.horizontalAdvance(text) <= width) return text;
  QStringList words = text.split(u' ');
  std::vector<qsizetype> paths;
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (isPath(words[i])) paths.push_back(i);
  }
  // The longest path gives up its folders first.
  std::ranges::sort(paths, [&](qsizetype a, qsizetype b) { return words[a].size() > words[b].size(); });
  QString shortened = text;
  for (qsizetype i : paths) {
    words[i] = folderless(words[i]);
    shortened = words.join(u' ');
    if (metrics.horizontalAdvance(shortened) <= width) return shortened;
  }
  // When every path is folderless and the text is still too wide, its end is cut, with the
  // shortened paths kept.
  return metrics.elidedText(shortened, Qt::ElideRight, width);
}

QString StatusLine::shownText() const { return fitted(text(), fontMetrics(), contentsRect().width()); }

// The whole text can always be read where it does not show whole.
void StatusLine::refit() {
  // An empty tooltip when the text shows whole, so no tooltip repeats the line.
  setToolTip(shownText() == text() ? QString() : text());
  update();
}

void StatusLine::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The fitted text is drawn instead of QLabel's full text, keeping the label's alignment and
  // enabled state.
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shownText(),
                        foregroundRole());
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void StatusLine::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) refit();
}

void StatusLine::mousePressEvent(QMouseEvent* event) {
  // Without history a click is a plain label click.
  if (event->button() != Qt::LeftButton || history_.empty()) {
    QLabel::mousePressEvent(event);
    return;
  }
  showHistory();
  event->accept();
}

void StatusLine::keyPressEvent(QKeyEvent* event) {
  const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
  // Modified keys, such as Shift+Space, and an empty history go to the label.
  if (!opens || event->modifiers() != Qt::NoModifier || history_.empty()) {
    QLabel::keyPressEvent(event);
    return;
  }
  showHistory();
  event->accept();
}

StatusHistoryPopup* StatusLine::historyPopup() const { return popup_; }

StatusHistoryPopup* StatusLine::showHistory() {
  // QPointer clears popup_ if the popup is destroyed, so a new one is made then.
  if (!popup_) popup_ = new StatusHistoryPopup(this);
  // Entries go in before showBelow so the popup is placed for its full height.
  popup_->showEntries(history_);
  popup_->showBelow(this);
  return popup_;
}

}  // namespace karvel
