#include "window/file_dialogs.h"

#include <QFileDialog>

namespace karvel {

QString QtFileDialogs::openFileName(const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

QString QtFileDialogs::saveFileName(const QString& suggested) {
  return QFileDialog::getSaveFileName(parent_, QString(), suggested);
}

}  // namespace karvel
