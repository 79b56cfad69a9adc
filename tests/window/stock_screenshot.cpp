// Renders the window with a stock's artwork under the demonstration ticket
// for docs/screenshot-stock.png:
//   QT_QPA_PLATFORM=offscreen window_stock_screenshot FILE.png
// The artwork is drawn here (a venue's face with a stub), kept as a user
// stock in a scratch data folder, and chosen from the Stock menu.

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "stock/stock_library.h"
#include "window/main_window.h"
#include "window/stock_feature.h"

int main(int argc, char** argv) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_stock_screenshot FILE.png\n");
    return 2;
  }
  // 6 by 3.25 inches at 100 pixels an inch.
  QImage art(600, 325, QImage::Format_RGB32);
  QPainter painter(&art);
  QLinearGradient sky(0, 0, 600, 325);
  sky.setColorAt(0, QColor(0xff, 0xe8, 0xb0));
  sky.setColorAt(1, QColor(0xf0, 0xa0, 0x80));
  painter.fillRect(art.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x80, 0x30, 0x60));
  painter.drawEllipse(QPointF(470, 70), 45, 45);
  painter.setPen(QColor(0x60, 0x20, 0x40));
  QFont title = painter.font();
  title.setPixelSize(30);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRectF(360, 130, 220, 40), Qt::AlignCenter, QStringLiteral("GRAND HALL"));
  QPen perforation(QColor(0x60, 0x20, 0x40), 2, Qt::DashLine);
  painter.setPen(perforation);
  painter.drawLine(520, 180, 520, 325);
  painter.end();
  const QString face = data.filePath(QStringLiteral("grand-hall.png"));
  art.save(face);
  const std::filesystem::path folder = karvel::stock::user_stock_folder();
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "grand-hall.stock") << "[Grand Hall 6 x 3.25 in]\nlength = 6.0\nwidth = 3.25\nresolution = 200\n"
                                                "sensing = black mark\nartwork = "
                                             << face.toStdString()
                                             << "\nkeep-clear = 1056,365,160,295 stub perforation\n";

  karvel::MainWindow window;
  window.open();
  window.stock().choose(QStringLiteral("Grand Hall 6 x 3.25 in"));
  window.stock().setArtworkOpacity(0.6);
  QTest::qWait(50);
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
