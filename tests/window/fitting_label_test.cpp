// Text that does not fit its fixed box shrinks or is elided with the whole
// text in the tooltip; text that fits is drawn exactly as a plain label's.
// The fixed layout scrolls in a window smaller than itself.

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include "window/fitting_label.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

class FittingLabelTest : public QObject {
  Q_OBJECT

 private:
  static QLabel* boldLabel(const QString& text, int width) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->resize(width, 20);
    return label;
  }

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void textThatFitsIsLeftAsItIs() {
    std::unique_ptr<QLabel> plain(boldLabel("ok", 60));
    std::unique_ptr<QLabel> fitted(boldLabel("ok", 60));
    FittingLabel::install(fitted.get());
    QVERIFY(!FittingLabel::fitOf(fitted.get()).changed);
    QCOMPARE(fitted->grab().toImage(), plain->grab().toImage());
    QCOMPARE(fitted->toolTip(), QString());
  }

  void aLittleTooWideShrinks() {
    std::unique_ptr<QLabel> label(boldLabel("length", 10));
    const QFont original = label->font();
    label->resize(QFontMetrics(original).horizontalAdvance("length") - 3, 20);
    FittingLabel::install(label.get());
    const FittingLabel::Fit fit = FittingLabel::fitOf(label.get());
    QVERIFY(fit.changed);
    QCOMPARE(fit.text, QStringLiteral("length"));
    QVERIFY(fit.font.pointSizeF() < original.pointSizeF());
    QVERIFY(QFontMetrics(fit.font).horizontalAdvance(fit.text) <= label->contentsRect().width());
    label->grab();
    QCOMPARE(label->toolTip(), QStringLiteral("length"));
  }

  void farTooWideIsElidedWithTheWholeTextInTheTooltip() {
    const QString text = QStringLiteral("Socket connection failure: the remote host closed the connection");
    std::unique_ptr<QLabel> label(boldLabel(text, 80));
    FittingLabel::install(label.get());
    const FittingLabel::Fit fit = FittingLabel::fitOf(label.get());
    QVERIFY(fit.changed);
    QVERIFY(fit.text.endsWith(QChar(0x2026)));
    QCOMPARE(fit.font.pointSizeF(), qreal(FittingLabel::smallest_points));
    label->grab();
    QCOMPARE(label->toolTip(), text);
    // Once the text fits again, the tooltip it set goes.
    label->setText("ok");
    label->grab();
    QCOMPARE(label->toolTip(), QString());
  }

  void theWindowsLabelsAreWatched() {
    MainWindow window(nullptr, unusedLoopbackPort());
    window.open();
    auto* error = window.surface()->findChild<QLabel*>("error");
    QCOMPARE(error->font().pointSize(), 20);  // the label keeps its own font
    QVERIFY(error->findChild<FittingLabel*>());
    for (const char* name : {"Label2", "Label09"}) {
      QVERIFY2(window.surface()->findChild<QLabel*>(name)->findChild<FittingLabel*>(), name);
    }
  }

  void aSmallWindowScrollsAFullOneDoesNot() {
    MainWindow window(nullptr, unusedLoopbackPort());
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* area = qobject_cast<QScrollArea*>(window.centralWidget());
    QVERIFY(area);
    QCOMPARE(area->widget(), static_cast<QWidget*>(window.surface()));
    // Opened on a screen smaller than the layout, the window fits the
    // screen; given room for the whole layout, it does not scroll.
    window.resize(1600, 1100);
    QTRY_COMPARE(window.surface()->geometry().topLeft(), QPoint(0, 0));
    QVERIFY(window.surface()->width() >= 1333 && window.surface()->height() >= 871);
    QTRY_VERIFY(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible());

    window.resize(800, 500);
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY(area->horizontalScrollBar()->isVisible());
    QCOMPARE(window.surface()->size(), QSize(1333, 871));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY(window.surface()->y() < 0);  // the lower part came into view
  }
};

QTEST_MAIN(FittingLabelTest)
#include "fitting_label_test.moc"
