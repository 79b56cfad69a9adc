// The window's palette after the desktop's light or dark scheme, the
// ticket white paper with black dots in both, the form's fields white with
// black text, and the focus ring plain to see on either background.

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <map>

#include "window/code_pane.h"
#include "window/color_scheme.h"
#include "window/field_edit.h"
#include "window/focus_ring.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// The colour most pixels of `area` in `image` have.
QRgb commonest(const QImage& image, QRect area) {
  std::map<QRgb, int> counts;
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb best = 0;
  int most = -1;
  for (const auto& [colour, count] : counts) {
    if (count > most) std::tie(best, most) = std::tie(colour, count);
  }
  return best;
}

// Inside the ticket's outline (6 × 3.25 inches at start: about 656 × 360
// pixels from the surface's corner), between the demonstration's lines.
const QRect paper(20, 300, 300, 40);
// Right of the ticket, left of the settings: the window's own background.
const QRect besideTheTicket(900, 40, 150, 150);

QString hex(QRgb colour) { return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

}  // namespace

class WindowColorSchemeTest : public QObject, WindowFixture {
  Q_OBJECT

  QImage surface() { return window_->findChild<TicketSurface*>()->grab().toImage(); }

  void ticketStaysWhitePaper(const char* view) {
    const QImage image = surface();
    QVERIFY2(commonest(image, paper) == qRgb(255, 255, 255),
             qPrintable(QStringLiteral("%1: the paper is %2").arg(view, hex(commonest(image, paper)))));
    // Black dots: the demonstration's lines print on it.
    bool black = false;
    for (int y = 0; y < 360 && !black; ++y) {
      for (int x = 0; x < 650 && !black; ++x) black = qGray(image.pixel(x, y)) < 64;
    }
    QVERIFY2(black, view);
  }

  void fieldsStayWhite() {
    for (QWidget* field : QList<QWidget*>{line(0).msg, c().twidth, c().ip_address, c().hcode}) {
      QCOMPARE(field->palette().color(QPalette::Base), QColor(Qt::white));
      // The address's text has its connection colour instead.
      if (field != c().ip_address) QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::black));
    }
  }

  void focusRingPlainToSee() {
    line(3).msg->setFocus();
    QCoreApplication::processEvents();
    auto* ring = window_->findChild<FocusRing*>();
    QVERIFY(ring);
    QCOMPARE(ring->target(), line(3).msg);
    const QColor background = window_->palette().color(QPalette::Window);
    QVERIFY2(FocusRing::contrast(ring->colour(), background) >= 3.0,
             qPrintable(QStringLiteral("ring %1 on %2").arg(ring->colour().name(), background.name())));
  }

 private slots:
  void cleanup() { stopWindow(); }

  void dark() {
    applyColorScheme(ColorScheme::dark);
    QVERIFY(paletteIsDark());
    QVERIFY(startWindow());
    const QImage image = surface();
    QVERIFY2(qGray(commonest(image, besideTheTicket)) < 80, qPrintable(hex(commonest(image, besideTheTicket))));
    QVERIFY(window_->palette().color(QPalette::Window).lightness() < 80);
    QVERIFY(window_->palette().color(QPalette::WindowText).lightness() > 180);
    ticketStaysWhitePaper("layout preview");
    QAction* printed = menuEntry(QStringLiteral("ViewPrintedTicket"));
    printed->trigger();
    QCoreApplication::processEvents();
    ticketStaysWhitePaper("printed view");
    printed->trigger();
    fieldsStayWhite();
    focusRingPlainToSee();
  }

  void light() {
    applyColorScheme(ColorScheme::light);
    QVERIFY(!paletteIsDark());
    QVERIFY(startWindow());
    const QImage image = surface();
    QVERIFY2(qGray(commonest(image, besideTheTicket)) > 180, qPrintable(hex(commonest(image, besideTheTicket))));
    fieldsStayWhite();
    focusRingPlainToSee();
  }

  // --dark or --light over KARVEL_COLOR_SCHEME over the desktop's.
  void schemeChosen_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("dark");
    QTest::newRow("--dark") << QStringList{"karvel-viewer", "--dark"} << QByteArray() << true;
    QTest::newRow("--light") << QStringList{"karvel-viewer", "--light"} << QByteArray() << false;
    QTest::newRow("--light over the variable") << QStringList{"karvel-viewer", "--light"} << QByteArray("dark")
                                               << false;
    QTest::newRow("variable dark") << QStringList{"karvel-viewer", "file.txt"} << QByteArray("dark") << true;
    QTest::newRow("variable Light") << QStringList{"karvel-viewer"} << QByteArray("Light") << false;
  }

  void schemeChosen() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, variable);
    QFETCH(bool, dark);
    qputenv("KARVEL_COLOR_SCHEME", variable);
    const ColorScheme chosen = chosenColorScheme(arguments);
    qunsetenv("KARVEL_COLOR_SCHEME");
    QCOMPARE(chosen == ColorScheme::dark, dark);
  }

  // Without an override, the platform's palette says: Qt's offscreen
  // platform has a light one. The session bus is one that is not there, so
  // no desktop portal answers.
  void desktopSchemeFromThePalette() {
    qunsetenv("KARVEL_COLOR_SCHEME");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/karvel-test-bus");
    applyColorScheme(ColorScheme::light);
    QCOMPARE(chosenColorScheme({QStringLiteral("karvel-viewer")}), ColorScheme::light);
    applyColorScheme(ColorScheme::dark);
    QCOMPARE(chosenColorScheme({QStringLiteral("karvel-viewer")}), ColorScheme::dark);
    applyColorScheme(ColorScheme::light);
  }
};

QTEST_MAIN(WindowColorSchemeTest)
#include "window_color_scheme_test.moc"
