#pragma once
// The status line beside the printer address: the last thing the window
// has to tell (a socket error, a printer reply, a file that could not be
// read, how a job ended), at the window's normal text size.
//
// A message wider than the line is shortened where it says least: the
// folders of a file path first, then its tail, so what failed and where
// (the file's name, the line of a data file) stay in view. The whole text
// is in the tooltip, and a click opens the last messages in full.
//
// A message that reports a condition is filed under its topic, and goes
// from the line once the condition no longer holds: a connection error
// once connected, a file error once a file is read or written, the copy
// cap once the copies are back under it.

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <deque>

class QFontMetrics;

namespace karvel {

class StatusHistoryPopup;

enum class StatusTopic {
  note,        // holds until the next message
  connection,  // the printer connection is down
  file,        // a file could not be read or written
  copies,      // more copies asked for than a pass makes
  printing,    // how the last job went
};

class StatusLine : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kept_messages = 20;

  struct Entry {
    QDateTime time;
    QString text;
    StatusTopic topic = StatusTopic::note;
  };

  explicit StatusLine(QWidget* parent = nullptr);

  // Shows `text` and keeps it among the last messages; an empty text
  // clears the line.
  void showMessage(const QString& text, StatusTopic topic = StatusTopic::note);
  // What was reported about `topic` no longer holds: its message leaves the
  // line (the history keeps it).
  void clearTopic(StatusTopic topic);
  StatusTopic topic() const { return topic_; }

  // The last messages, oldest first.
  const std::deque<Entry>& history() const { return history_; }
  // Opens the last messages in full below the line (as a click does).
  StatusHistoryPopup* showHistory();
  StatusHistoryPopup* historyPopup() const;

  // `text` as it fits into `width` pixels: as it is when it fits, else
  // with a path's folders and then the end replaced by "…".
  static QString fitted(const QString& text, const QFontMetrics& metrics, int width);
  // The text as the line draws it now.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Enter or Space opens the last messages, as a click does.
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refit();

  StatusTopic topic_ = StatusTopic::note;
  std::deque<Entry> history_;
  QPointer<StatusHistoryPopup> popup_;
};

}  // namespace karvel
