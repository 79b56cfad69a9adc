/*
 * Asks the operator for a system printer through the print dialog, and paints a print text onto
 * any paint device.
 */
#include "window/text_page.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>

namespace karvel {

std::unique_ptr<QPrinter> chooseSystemPrinter() {
  auto printer = std::make_unique<QPrinter>();
  QPrintDialog dialog(printer.get());
  // On cancel the printer is freed and null returned.
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return printer;
}

bool drawTextPage(QPaintDevice& device, const QByteArray& printInfo) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const qreal ascent = QFontMetricsF(painter.font(), &device).ascent();
  painter.drawText(QPointF(0, ascent), QString::fromUtf8(printInfo));  // baseline below the top edge
  // False when painting could not finish.
  return painter.end();
}

}  // namespace karvel
