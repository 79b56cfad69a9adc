// The status line: the window's normal text size, long messages shortened
// where they say least, the last messages in full on a click, and a message
// gone once what it reported no longer holds.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "files/settings_file.h"
#include "printer/printer_link.h"
#include "window/menu_bar.h"
#include "window/status_history_popup.h"
#include "window/status_line.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

const QString ellipsis(QChar(0x2026));

QAction* entry(const MainWindow& window, const char* name) {
  return window.menus()->findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace

class StatusLineTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("karvel-test"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
  }

  // `room` is the text the line has room for, measured in the line's font.
  void fittedKeepsWhatFailedAndWhere_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits as it is") << "connected" << "connected" << "connected";
    QTest::newRow("a path gives up its folders")
        << "cannot read /tmp/forms/old/a.txt: No such file or directory"
        << "cannot read …/a.txt: No such file or directory" << "cannot read …/a.txt: No such file or directory";
    QTest::newRow("the line of a data file stays")
        << "data file /home/operator/events/2026/december/guests.csv line 3, column 2 (row[0]): not a number"
        << "data file …/guests.csv line 3, column 2 (row[0]): not a number"
        << "data file …/guests.csv line 3, column 2 (row[0]): not a number";
    QTest::newRow("the longest path goes first")
        << "copied /a/b.txt to /srv/share/forms/archive/b.txt" << "copied /a/b.txt to …/b.txt"
        << "copied /a/b.txt to …/b.txt";
    QTest::newRow("a Windows path") << R"(not saved: C:\forms\tickets\a.txt: disk full)"
                                    << R"(not saved: …\a.txt: disk full)" << R"(not saved: …\a.txt: disk full)";
    QTest::newRow("then the end") << "data file /srv/forms/guests.csv line 12: a quote is not closed"
                                  << "data file …/guests.csv line 12: a quote"
                                  << "data file …/guests.csv line 12:…";
    QTest::newRow("no path: the end") << "record 1/3 of the merge went to the printer"
                                      << "record 1/3 of the merge" << "record 1/3 of the…";
  }
  void fittedKeepsWhatFailedAndWhere() {
    QFETCH(QString, text);
    QFETCH(QString, room);
    QFETCH(QString, shown);
    const QFontMetrics metrics(QApplication::font());
    const QString fitted = StatusLine::fitted(text, metrics, metrics.horizontalAdvance(room));
    if (shown.endsWith(ellipsis)) {  // where the end is cut depends on the font: at least this stays
      QVERIFY2(fitted.startsWith(shown.chopped(1)) && fitted.endsWith(ellipsis), qPrintable(fitted));
      QVERIFY(metrics.horizontalAdvance(fitted) <= metrics.horizontalAdvance(room));
    } else {
      QCOMPARE(fitted, shown);
    }
  }

  // The window's line at the window's own text size, whatever the length;
  // a data file's error keeps its line in view and its whole text in the tooltip.
  void theWindowsLineIsReadable() {
    MainWindow window(nullptr, unusedLoopbackPort());
    auto dialogs = useFakeDialogs(window);
    QVERIFY(openAndActivate(window));
    StatusLine* line = window.statusLine();
    QCOMPARE(line->font().pointSizeF(), window.surface()->font().pointSizeF());
    QCOMPARE(line->font().pointSizeF(), QApplication::font().pointSizeF());

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("orders/december/second-week"));
    QVERIFY(QDir().mkpath(folder));
    const QString csv = folder + QStringLiteral("/bad.csv");
    QVERIFY(writeFile(csv, "msg[0],row[0]\nA,10\nB,top\n"));
    dialogs->answers << csv;
    entry(window, "FileMergeData")->trigger();
    const QString whole = line->text();
    QVERIFY2(whole.startsWith("data file " + QDir::toNativeSeparators(csv) + " line 3"), qPrintable(whole));
    const QString shown = line->shownText();
    QVERIFY2(shown.startsWith(QStringLiteral("data file …/bad.csv line 3")), qPrintable(shown));
    QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
    QCOMPARE(line->toolTip(), whole);
    QCOMPARE(line->font().pointSizeF(), QApplication::font().pointSizeF());  // never shrunk to fit
  }

  // A click opens the whole texts of the last messages, newest first.
  void aClickShowsTheLastMessagesWhole() {
    QWidget window;
    window.resize(400, 100);
    auto* line = new StatusLine(&window);
    line->setGeometry(50, 40, 300, 18);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString longest = "print job cut off: the printer took 100 of 1700 bytes; it may have printed part of it";
    line->showMessage(QStringLiteral("first"));
    line->showMessage(QStringLiteral("second"), StatusTopic::file);
    line->clearTopic(StatusTopic::file);
    line->showMessage(longest, StatusTopic::printing);
    QVERIFY(line->shownText() != longest);  // too long for the line

    QTest::mouseClick(line, Qt::LeftButton);
    StatusHistoryPopup* popup = line->historyPopup();
    QVERIFY(popup);
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QStringList newestFirst{longest, QStringLiteral("second"), QStringLiteral("first")};
    QCOMPARE(popup->texts(), newestFirst);
    // A later message shows in the open popup too.
    line->showMessage(QStringLiteral("third"));
    QCOMPARE(popup->texts().first(), QStringLiteral("third"));
    popup->close();

    for (int i = 0; i < StatusLine::kept_messages + 5; ++i) line->showMessage(QString::number(i));
    QCOMPARE(static_cast<int>(line->history().size()), StatusLine::kept_messages);
    QCOMPARE(line->history().back().text, QString::number(StatusLine::kept_messages + 4));
  }

  // A full history of long messages is taller than the room above and
  // below a line in the middle of the screen: the popup stays on the
  // screen wherever the line is, and scrolls, the newest message in view.
  void theHistoryStaysOnTheScreenAndScrolls_data() {
    QTest::addColumn<double>("where");  // the line's top, as a share of the screen's height
    QTest::newRow("middle") << 0.45;
    QTest::newRow("near the top") << 0.05;
    QTest::newRow("near the bottom") << 0.9;
  }
  void theHistoryStaysOnTheScreenAndScrolls() {
    QFETCH(double, where);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    const QRect room = window.screen()->availableGeometry();
    window.setGeometry(room.left(), room.top() + static_cast<int>(room.height() * where), 400, 40);
    auto* line = new StatusLine(&window);
    line->setGeometry(50, 10, 300, 18);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString filler = QStringLiteral(" the printer at 127.0.0.1:9100 took part of the job and closed the connection;"
                                          " it may have printed part of it");
    for (int i = 0; i < StatusLine::kept_messages; ++i) line->showMessage(QString::number(i) + filler + filler + filler);

    QTest::mouseClick(line, Qt::LeftButton);
    StatusHistoryPopup* popup = line->historyPopup();
    QVERIFY(popup);
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QVERIFY2(room.contains(popup->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(popup->x()).arg(popup->y()).arg(popup->width()).arg(popup->height())
                            .arg(room.width()).arg(room.height())));
    QScrollBar* bar = popup->scrollArea()->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(popup->texts().size(), StatusLine::kept_messages);
    QVERIFY(popup->texts().first().startsWith(QString::number(StatusLine::kept_messages - 1) + ' '));
    // The newest message is in view, within the scroll area's viewport.
    const QList<QLabel*> texts = popup->findChildren<QLabel*>(QStringLiteral("status_text"));
    QLabel* newest = nullptr;
    for (QLabel* text : texts) {
      if (text->text() == popup->texts().first()) newest = text;
    }
    QVERIFY(newest);
    QWidget* viewport = popup->scrollArea()->viewport();
    const QRect shown(newest->mapTo(viewport, QPoint(0, 0)), newest->size());
    QVERIFY(viewport->rect().contains(shown));

    // A message that comes while it is open keeps it on the screen too.
    line->showMessage(QStringLiteral("one more") + filler);
    QTRY_VERIFY(room.contains(popup->geometry()));
    QVERIFY(popup->texts().first().startsWith(QStringLiteral("one more")));
    popup->close();
  }

  // A message told again while it stands is one message, not one per pass.
  void aStandingMessageIsKeptOnce() {
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(window));
    const std::size_t before = window.statusLine()->history().size();
    window.controls().copies->setText("100001");
    for (int i = 0; i < 5; ++i) window.form().request_repaint();
    QVERIFY(window.statusLine()->text().contains("at most 100000"));
    QCOMPARE(window.statusLine()->history().size(), before + 1);
  }

  // A file error goes once a file is read, whichever way it was opened.
  void aFileErrorGoesOnceAFileLoads() {
    MainWindow window(nullptr, unusedLoopbackPort());
    auto dialogs = useFakeDialogs(window);
    QVERIFY(openAndActivate(window));
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    QVERIFY(writeFile(good, QByteArray::fromStdString(settings_text(window.form()))));

    dialogs->answers << dir.filePath(QStringLiteral("gone.txt"));
    entry(window, "FileOpen")->trigger();
    QVERIFY2(window.statusLine()->text().startsWith("cannot read "), qPrintable(window.statusLine()->text()));
    dialogs->answers << good;
    entry(window, "FileOpen")->trigger();
    QCOMPARE(window.statusLine()->text(), QString());
    QCOMPARE(window.statusLine()->history().back().text.left(12), QStringLiteral("cannot read "));
  }

  // A connection error goes once connected; a file error still holds then.
  void aConnectionErrorGoesOnceConnected() {
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
    const quint16 port = printer.serverPort();
    printer.close();  // refused at first
    MainWindow window(nullptr, port);
    auto dialogs = useFakeDialogs(window);
    QVERIFY(openAndActivate(window));
    QTRY_VERIFY_WITH_TIMEOUT(window.statusLine()->topic() == StatusTopic::connection, 5000);
    QVERIFY(!window.statusLine()->text().isEmpty());

    QVERIFY(printer.listen(QHostAddress::LocalHost, port));
    window.controls().connect->click();
    QTRY_VERIFY_WITH_TIMEOUT(window.printing().socketState().connected(), 5000);
    QCOMPARE(window.statusLine()->text(), QString());

    // Reconnecting says nothing about a file that could not be read.
    QTemporaryDir dir;
    dialogs->answers << dir.filePath(QStringLiteral("gone.txt"));
    window.controls().restore->click();
    const QString fileError = window.statusLine()->text();
    QVERIFY2(fileError.startsWith("cannot read "), qPrintable(fileError));
    window.controls().connect->click();
    QTRY_VERIFY_WITH_TIMEOUT(window.printing().socketState().connected(), 5000);
    QCOMPARE(window.statusLine()->text(), fileError);
  }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
