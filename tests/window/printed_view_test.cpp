// View → Printed Ticket: the preview area shows the ticket as printed, with
// a real symbol a scanner reads, copy by copy, following every edit; off,
// the layout preview comes back unchanged.

#define ZX_USE_UTF8 1

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <optional>
#include <string>

#include "window/copy_stepper.h"
#include "window/field_edit.h"
#include "window/menu_bar.h"
#include "window/printed_view.h"
#include "window/ticket_surface.h"
#include "symbol_reader.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// What a scanner reads from the window's preview area, as drawn.
std::optional<std::string> readCode39(QWidget* surface) {
  const QImage image = surface->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
  return render::testing::read_symbol({image.constBits(), image.width(), image.height(),
                                       static_cast<int>(image.bytesPerLine())},
                                      ZXing::BarcodeFormat::Code39);
}

}  // namespace

class PrintedViewTest : public QObject, WindowFixture {
  Q_OBJECT

 private:

  QAction* printedTicket() const { return window_->menus()->printedTicket(); }
  CopyStepper* stepper() const { return window_->preview().printedView()->stepper(); }

 private slots:
  void init() {
    QVERIFY(startWindow());
  }
  void cleanup() { stopWindow(); }

  void viewMenuHasTheCheckableEntry() {
    QAction* entry = window_->menus()->findChild<QAction*>(QStringLiteral("ViewPrintedTicket"));
    QCOMPARE(entry, printedTicket());
    QVERIFY(entry->isCheckable());
    QVERIFY(!entry->isChecked());
    QCOMPARE(entry->text(), QStringLiteral("&Printed Ticket"));
    QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
  }

  // The start-up ticket's Code 39 reads back from the window's pixels in
  // the printed view; the layout preview only names it.
  void printedViewShowsAReadableStartupBarcode() {
    const QImage layout = window_->surface()->grab().toImage();
    QVERIFY(!readCode39(window_->surface()).has_value());
    QVERIFY(!stepper()->isVisible());

    printedTicket()->setChecked(true);
    QVERIFY(window_->preview().printedView()->isShown());
    QVERIFY(stepper()->isVisible());
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 1 of 1"));
    QCOMPARE(readCode39(window_->surface()), std::optional<std::string>("12345678"));

    printedTicket()->setChecked(false);
    QVERIFY(!stepper()->isVisible());
    QCOMPARE(window_->surface()->grab().toImage(), layout);
  }

  // A ticket no printer prints, as a settings file can ask for, is not
  // drawn: its page alone would take hundreds of megabytes. The checks'
  // error for the ticket says why.
  void aTicketNoPrinterPrintsIsNotDrawn() {
    printedTicket()->setChecked(true);
    window_->form().set_setting(Setting::dpi, "300");
    window_->form().set_setting(Setting::tlength, "99");
    window_->form().set_setting(Setting::twidth, "99");
    window_->form().request_repaint();
    QCoreApplication::processEvents();
    const render::Page& page = window_->preview().printedView()->page();
    QCOMPARE(page.width, 1);
    QCOMPARE(page.height, 1);
    QVERIFY(page.items.empty());
  }

  // A serial run checked copy by copy: each step renders the copy the
  // printer would print, and an edit is followed at once.
  void copiesStepAndFollowEdits() {
    printedTicket()->setChecked(true);
    const SlotLine& barcode = window_->controls().lines[11];
    barcode.inc->setText(QStringLiteral("1"));
    window_->form().lose_focus(SlotField::inc, 11);
    window_->controls().copies->setText(QStringLiteral("3"));
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 1 of 3"));
    auto* back = stepper()->findChild<QToolButton*>(QStringLiteral("copyBack"));
    auto* on = stepper()->findChild<QToolButton*>(QStringLiteral("copyOn"));
    QVERIFY(!back->isEnabled());

    struct Step {
      QToolButton* button;
      const char* caption;
      const char* symbol;
    };
    const Step steps[] = {
        {on, "copy 2 of 3", "12345679"},
        {on, "copy 3 of 3", "12345680"},
        {on, "copy 3 of 3", "12345680"},  // the last copy has no next
        {back, "copy 2 of 3", "12345679"},
    };
    for (const Step& step : steps) {
      if (step.button->isEnabled()) QTest::mouseClick(step.button, Qt::LeftButton);
      QCOMPARE(stepper()->caption(), QString::fromLatin1(step.caption));
      QCOMPARE(readCode39(window_->surface()), std::optional<std::string>(step.symbol));
      // The copy on show is graded when asked: its own symbol.
      const std::vector<grade::SymbolGrade> grades = window_->preview().printedView()->gradeShownCopy();
      QCOMPARE(grades.size(), std::size_t{1});
      QCOMPARE(grades[0].decoded, std::optional<std::string>(step.symbol));
    }

    barcode.msg->setText(QStringLiteral("777"));
    QCOMPARE(readCode39(window_->surface()), std::optional<std::string>("778"));
    window_->controls().copies->setText(QStringLiteral("1"));
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 1 of 1"));
    QCOMPARE(readCode39(window_->surface()), std::optional<std::string>("777"));
  }

  // The last of a long run is made by itself: its number as the job has it.
  void theLastOfALongRunIsShown() {
    printedTicket()->setChecked(true);
    window_->form().set_text(SlotField::inc, 11, "1");
    window_->controls().copies->setText(QStringLiteral("100000"));
    window_->preview().printedView()->showCopy(99999);
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 100000 of 100000"));
    QCOMPARE(readCode39(window_->surface()), std::optional<std::string>("12445677"));
    window_->preview().printedView()->showCopy(0);
    QCOMPARE(readCode39(window_->surface()), std::optional<std::string>("12345678"));
  }
};

// On a screen of two device pixels per pixel, as most are now: at one, the
// start-up symbol's two-dot modules are a single pixel wide, too fine to scan.
int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  PrintedViewTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "printed_view_test.moc"
