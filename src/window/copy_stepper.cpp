/*
 * Shows which copy of a job is on view and asks for another without moving there itself. The
 * arrows and the typed number only emit copyChosen with a 0-based copy. copy_ and count_ change
 * only through showCopy, so the owner must answer copyChosen by calling showCopy back. The spin
 * box shows the copy 1-based, and with keyboard tracking off its value arrives only on Enter or on
 * leaving the field.
 */
#include "window/copy_stepper.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include "form/copies.h"
#include "window/entry_spin_box.h"

namespace karvel {

CopyStepper::CopyStepper(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("copyStepper"));
  back_ = new QToolButton(this);
  back_->setObjectName(QStringLiteral("copyBack"));
  back_->setArrowType(Qt::LeftArrow);
  back_->setToolTip(tr("Previous copy"));
  back_->setAccessibleName(tr("previous copy"));
  on_ = new QToolButton(this);
  on_->setObjectName(QStringLiteral("copyOn"));
  on_->setArrowType(Qt::RightArrow);
  on_->setToolTip(tr("Next copy"));
  on_->setAccessibleName(tr("next copy"));
  number_ = new EntrySpinBox(this);  // Enter goes to the copy, not to "save"
  number_->setObjectName(QStringLiteral("copyNumber"));
  number_->setAlignment(Qt::AlignCenter);
  number_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  number_->setKeyboardTracking(false);
  number_->setPrefix(tr("copy "));
  number_->setToolTip(tr("Type a copy number and press Enter to show that copy"));
  number_->setAccessibleName(tr("copy shown"));
  number_->setAccessibleDescription(number_->toolTip());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(back_);
  layout->addWidget(number_, 1);
  layout->addWidget(on_);
  connect(back_, &QToolButton::clicked, this, &CopyStepper::stepBack);
  connect(on_, &QToolButton::clicked, this, &CopyStepper::stepOn);
  connect(number_, &QSpinBox::valueChanged, this, &CopyStepper::typed);
  showCopy(0, 0);
}

QString CopyStepper::caption() const { return tr("copy %1 of %2").arg(count_ == 0 ? 0 : copy_ + 1).arg(count_); }

QSize CopyStepper::sizeHint() const {
  const QString widest = tr("copy %1 of %2").arg(max_copies).arg(max_copies);
  // The spin box's frame and margins, measured on its own text.
  const int frame = number_->sizeHint().width() - number_->fontMetrics().horizontalAdvance(number_->text());
  // The widest caption max_copies allows, plus the spin box's own frame of at least 8 pixels; the
  // 2 * 2 below is the layout's two gaps of 2 pixels between the three widgets.
  const int text = number_->fontMetrics().horizontalAdvance(widest) + std::max(frame, 8);
  return {back_->sizeHint().width() + text + on_->sizeHint().width() + 2 * 2, QWidget::sizeHint().height()};
}

void CopyStepper::showCopy(int copy, int count) {
  count_ = std::max(count, 0);
  // Example: showCopy(7, 5) keeps count 5 and clamps copy to 4, shown as "copy 5 of 5" with only
  // the back arrow enabled; a negative count becomes 0.
  copy_ = std::clamp(copy, 0, std::max(count_ - 1, 0));
  {
    // Blocked so that setting the range and value here does not reach typed and echo copyChosen
    // for a copy the owner already chose.
    const QSignalBlocker blocker(number_);
    number_->setRange(count_ == 0 ? 0 : 1, std::max(count_, 0));
    number_->setSuffix(tr(" of %1").arg(count_));
    number_->setValue(count_ == 0 ? 0 : copy_ + 1);
  }
  back_->setEnabled(copy_ > 0);
  on_->setEnabled(copy_ + 1 < count_);
}

void CopyStepper::typed(int number) {
  // Nothing is asked when the job is empty or the number is the copy already shown.
  if (count_ > 0 && number - 1 != copy_) emit copyChosen(number - 1);
}

void CopyStepper::stepBack() {
  if (copy_ > 0) emit copyChosen(copy_ - 1);
}

void CopyStepper::stepOn() {
  if (copy_ + 1 < count_) emit copyChosen(copy_ + 1);
}

}  // namespace karvel
