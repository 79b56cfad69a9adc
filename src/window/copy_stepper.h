#pragma once
// "copy k of N": steps the printed view through the copies of a job, so a
// serial run can be checked before it is printed. The number can be typed
// to go straight to a copy; it is taken on Enter or when the field is
// left, so typing "4711" never renders copies 4, 47 and 471 on the way.

#include <QWidget>

class QSpinBox;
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
  // Wide enough for "copy 100000 of 100000", the most a job holds.
  QSize sizeHint() const override;

 public slots:
  void stepBack();
  void stepOn();

 signals:
  void copyChosen(int copy);

 private:
  void typed(int number);

  QToolButton* back_ = nullptr;
  QToolButton* on_ = nullptr;
  QSpinBox* number_ = nullptr;
  int copy_ = 0;
  int count_ = 0;
};

}  // namespace karvel
