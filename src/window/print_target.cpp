/*
 * A combo box choosing where PRINT sends: item 0 is the typed address, with empty data; each later
 * item is a spooler queue whose data is its name.
 */
#include "window/print_target.h"

#include <QSignalBlocker>

#include "window/accessible_names.h"

namespace karvel {

PrintTarget::PrintTarget(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("printTarget"));
  setToolTip(tr("Where PRINT sends the job: the typed IP address, or a print spooler queue"));
  nameComboBox(this, tr("print target"), toolTip());
  addItem(tr("typed IP address"), QString());
}

void PrintTarget::setQueues(const QStringList& names) {
  const QString chosen = queue();
  // Rebuilding the list emits no signals; one change is emitted afterwards, only if the chosen
  // queue is gone, for example "A" missing from the new list falls back to index 0.
  QSignalBlocker blocker(this);
  while (count() > 1) removeItem(1);
  for (const QString& name : names) addItem(tr("queue %1").arg(name), name);
  const int entry = chosen.isEmpty() ? 0 : findData(chosen);
  setCurrentIndex(entry < 0 ? 0 : entry);
  blocker.unblock();
  if (queue() != chosen) emit currentIndexChanged(currentIndex());
}

QString PrintTarget::queue() const { return currentData().toString(); }

void PrintTarget::chooseQueue(const QString& name) {
  const int entry = findData(name);
  // Index 0 is never chosen here, so an empty or unknown name leaves the choice as it is.
  if (entry > 0) setCurrentIndex(entry);
}

void PrintTarget::showPopup() {
  // Emitted before the list opens, so the owner can refill it first.
  emit queuesWanted();
  QComboBox::showPopup();
}

}  // namespace karvel
