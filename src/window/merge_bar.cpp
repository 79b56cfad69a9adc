/*
 * Lays out the merge record bar: first, previous, a centred "record k of N" label, next and last
 * in one row, with Stop Merge across the row beneath. The buttons only emit recordChosen or
 * stopRequested. Their record numbers come from current_ and count_, which only showRecord sets;
 * before its first call both are 0. The bar never clamps a number itself and relies on showRecord
 * disabling the steps that would leave 1..count.
 */
#include "window/merge_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace karvel {
namespace {

QPushButton* stepButton(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setFixedWidth(28);
  return button;
}

}  // namespace

MergeBar::MergeBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("merge_bar"));
  first_ = stepButton(this, "merge_first", QStringLiteral("|<"), tr("first record"));
  previous_ = stepButton(this, "merge_previous", QStringLiteral("<"), tr("previous record"));
  record_ = new QLabel(this);
  record_->setObjectName(QStringLiteral("merge_record"));
  record_->setAlignment(Qt::AlignCenter);
  record_->setAccessibleName(tr("record shown"));
  next_ = stepButton(this, "merge_next", QStringLiteral(">"), tr("next record"));
  last_ = stepButton(this, "merge_last", QStringLiteral(">|"), tr("last record"));
  stop_ = new QPushButton(tr("Stop Merge"), this);
  stop_->setObjectName(QStringLiteral("merge_stop"));

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  grid->addWidget(first_, 0, 0);
  grid->addWidget(previous_, 0, 1);
  grid->addWidget(record_, 0, 2);
  grid->addWidget(next_, 0, 3);
  grid->addWidget(last_, 0, 4);
  grid->addWidget(stop_, 1, 0, 1, 5);
  // The label's column takes all spare width; the four buttons keep their fixed 28 pixels.
  grid->setColumnStretch(2, 1);

  connect(first_, &QPushButton::clicked, this, [this] { emit recordChosen(1); });
  // Showing 3 of 10 emits 2 and 4; at record 1 or count these buttons are disabled, so 0 or
  // count+1 is not emitted.
  connect(previous_, &QPushButton::clicked, this, [this] { emit recordChosen(current_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { emit recordChosen(current_ + 1); });
  connect(last_, &QPushButton::clicked, this, [this] { emit recordChosen(count_); });
  connect(stop_, &QPushButton::clicked, this, &MergeBar::stopRequested);
}

void MergeBar::showRecord(int current, int count) {
  current_ = current;
  count_ = count;
  record_->setText(tr("record %1 of %2").arg(current).arg(count));
  // E.g. current 1 of 1 disables all four steps; 5 of 10 enables all four.
  first_->setEnabled(current > 1);
  previous_->setEnabled(current > 1);
  next_->setEnabled(current < count);
  last_->setEnabled(current < count);
}

}  // namespace karvel
