// PRINT into `karvel serve`: the virtual printer keeps exactly the print
// text and a picture of each ticket whose symbol scans to the slot's data.

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "cli_process.h"
#include "printer/printer_link.h"
#include "png_reader.h"
#include "serve_process.h"
#include "symbol_reader.h"
#include "window_test_support.h"

using namespace karvel;

class WindowServeTest : public QObject {
  Q_OBJECT

 private slots:
  void printLandsInTheVirtualPrinter() {
    test::TempDir dir;
    test::ServeProcess server(dir.file(""));
    std::string expected;
    {
      MainWindow window(nullptr, server.port());
      QVERIFY(testing::openAndActivate(window));
      QVERIFY(QTest::qWaitFor([&] { return window.printing().socketState().connected(); }, 10000));
      Form& form = window.form();
      form.set_text(SlotField::msg, 11, "WINDOW7");
      form.set_setting(Setting::copies, "2");
      form.request_repaint();
      expected = window.printing().wholePrintText().print_info;
      QSignalSpy handedOver(window.printing().printer(), &PrinterLink::jobHandedOver);
      window.controls().BevelButton1->click();
      // The job is handed over once the printer acknowledged it all.
      QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 1, 10000);
      QVERIFY(window.controls().error->isHidden());
    }
    // The window held the connection open; closing it ends the job.
    QTRY_VERIFY_WITH_TIMEOUT(!test::read_bytes(dir.file("jobs.log")).empty(), 10000);
    QCOMPARE(server.stop(), 0);
    QCOMPARE(test::read_bytes(dir.file("job-1.prn")), expected);
    for (const char* ticket : {"job-1-1.png", "job-1-2.png"}) {
      const auto raster = test::read_png(dir.file(ticket));
      QVERIFY2(raster.has_value(), ticket);
      QCOMPARE(render::testing::read_symbol(*raster, ZXing::BarcodeFormat::Code39), std::optional<std::string>("WINDOW7"));
    }
  }
};

QTEST_MAIN(WindowServeTest)
#include "window_serve_test.moc"
