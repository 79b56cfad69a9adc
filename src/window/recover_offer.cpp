/*
 * Builds the offer bar: a label and two buttons in one row. Recover only emits recoverChosen and
 * leaves the bar for its owner to close. Dismiss schedules the bar's own deletion.
 */
#include "window/recover_offer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace karvel {

RecoverOffer::RecoverOffer(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("recover_offer"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->addWidget(new QLabel(tr("Recover the last session?"), this));
  auto* recover = new QPushButton(tr("Recover"), this);
  recover->setObjectName(QStringLiteral("recover"));
  auto* dismiss = new QPushButton(tr("Dismiss"), this);
  dismiss->setObjectName(QStringLiteral("dismiss"));
  for (QPushButton* button : {recover, dismiss}) {
    button->setFocusPolicy(Qt::StrongFocus);  // after the form's own controls in the focus order
    // Neither button becomes the default button that Enter would press.
    button->setAutoDefault(false);
    layout->addWidget(button);
  }
  connect(recover, &QPushButton::clicked, this, &RecoverOffer::recoverChosen);
  // deleteLater, not delete: the bar goes away from inside its own button's clicked signal.
  connect(dismiss, &QPushButton::clicked, this, &QObject::deleteLater);
}

}  // namespace karvel
