#include "window/copy_stepper.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace karvel {

CopyStepper::CopyStepper(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("copyStepper"));
  back_ = new QToolButton(this);
  back_->setObjectName(QStringLiteral("copyBack"));
  back_->setArrowType(Qt::LeftArrow);
  back_->setToolTip(tr("Previous copy"));
  on_ = new QToolButton(this);
  on_->setObjectName(QStringLiteral("copyOn"));
  on_->setArrowType(Qt::RightArrow);
  on_->setToolTip(tr("Next copy"));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("copyCaption"));
  label_->setAlignment(Qt::AlignCenter);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(back_);
  layout->addWidget(label_, 1);
  layout->addWidget(on_);
  connect(back_, &QToolButton::clicked, this, &CopyStepper::stepBack);
  connect(on_, &QToolButton::clicked, this, &CopyStepper::stepOn);
  showCopy(0, 0);
}

QString CopyStepper::caption() const { return tr("copy %1 of %2").arg(count_ == 0 ? 0 : copy_ + 1).arg(count_); }

void CopyStepper::showCopy(int copy, int count) {
  count_ = std::max(count, 0);
  copy_ = std::clamp(copy, 0, std::max(count_ - 1, 0));
  label_->setText(caption());
  back_->setEnabled(copy_ > 0);
  on_->setEnabled(copy_ + 1 < count_);
}

void CopyStepper::stepBack() {
  if (copy_ > 0) emit copyChosen(copy_ - 1);
}

void CopyStepper::stepOn() {
  if (copy_ + 1 < count_) emit copyChosen(copy_ + 1);
}

}  // namespace karvel
