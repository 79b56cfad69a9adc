#pragma once
// The one-time offer of the last session's unsaved changes: a small bar on
// the window that neither takes the focus nor blocks the form. "Recover"
// asks for the changes back (the window closes the bar once they are);
// "Dismiss" closes the bar (File → Recover Last Session still can).

#include <QFrame>

namespace karvel {

class RecoverOffer : public QFrame {
  Q_OBJECT

 public:
  explicit RecoverOffer(QWidget* parent);

 signals:
  void recoverChosen();
};

}  // namespace karvel
