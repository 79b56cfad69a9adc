#pragma once
// Where PRINT sends the job: the address typed in `ip_address` (the
// printer's raw port, as always), or a spooler queue picked from the
// spooler's list, which is asked afresh each time the list opens.

#include <QComboBox>

namespace karvel {

class PrintTarget : public QComboBox {
  Q_OBJECT

 public:
  explicit PrintTarget(QWidget* parent = nullptr);

  // The queues offered after the typed address; a chosen queue that is no
  // longer there falls back to the typed address.
  void setQueues(const QStringList& names);

  // The chosen queue; empty for the typed address.
  QString queue() const;
  void chooseQueue(const QString& name);

 signals:
  // The list is about to open: the owner asks the spooler for its queues.
  void queuesWanted();

 protected:
  void showPopup() override;
};

}  // namespace karvel
