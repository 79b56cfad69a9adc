#pragma once
// "copy k of N": steps the printed view through the copies of a job, so a
// serial run can be checked before it is printed.

#include <QWidget>

class QLabel;
class QToolButton;

namespace karvel {

class CopyStepper : public QWidget {
  Q_OBJECT

 public:
  explicit CopyStepper(QWidget* parent = nullptr);

  // `copy` counts from 0; `count` is the copies in the job.
  void showCopy(int copy, int count);
  int copy() const { return copy_; }
  int count() const { return count_; }
  QString caption() const;

 public slots:
  void stepBack();
  void stepOn();

 signals:
  void copyChosen(int copy);

 private:
  QToolButton* back_ = nullptr;
  QToolButton* on_ = nullptr;
  QLabel* label_ = nullptr;
  int copy_ = 0;
  int count_ = 0;
};

}  // namespace karvel
