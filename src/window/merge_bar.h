#pragma once
// The record bar of a data merge: first, previous, "record k of N", next,
// last and "Stop Merge". It only reports presses; the window decides what
// a record is and tells the bar which one it shows.

#include <QWidget>

class QLabel;
class QPushButton;

namespace karvel {

class MergeBar : public QWidget {
  Q_OBJECT

 public:
  explicit MergeBar(QWidget* parent = nullptr);

  // Shows record `current` (1-based) of `count` and enables the steps that lead somewhere.
  void showRecord(int current, int count);

  QPushButton* firstButton() const { return first_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* lastButton() const { return last_; }
  QPushButton* stopButton() const { return stop_; }
  QLabel* recordLabel() const { return record_; }

 signals:
  void recordChosen(int number);
  void stopRequested();

 private:
  QPushButton* first_ = nullptr;
  QPushButton* previous_ = nullptr;
  QLabel* record_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* last_ = nullptr;
  QPushButton* stop_ = nullptr;
  int current_ = 0;
  int count_ = 0;
};

}  // namespace karvel
