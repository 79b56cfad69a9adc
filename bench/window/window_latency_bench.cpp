// From a keystroke in a `msg` field to the end of the window's repaint:
// the change rule, the paint pass, `hcode` and the preview painted into the
// window, for the start-up ticket at 1 and at 100 copies. Runs offscreen.
//
//   build/release/bench/window/bench_window_latency

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "window/main_window.h"
#include "window/ticket_surface.h"

namespace {

karvel::MainWindow* startWindow(int copies) {
  static std::unique_ptr<karvel::MainWindow> window;
  window = std::make_unique<karvel::MainWindow>();
  window->open();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window never became active; figures may be off");
  window->controls().copies->setText(QString::number(copies));
  window->form().request_repaint();
  QApplication::processEvents();
  return window.get();
}

// Alternately types a character into slot 0's message and takes it back,
// each keystroke followed by `draw`.
template <typename Draw>
void typeAndDraw(benchmark::State& state, karvel::MainWindow* window, Draw draw) {
  QLineEdit* msg = window->controls().lines[0].msg;
  msg->setFocus();
  msg->end(false);
  bool typed = false;
  for (auto _ : state) {
    QTest::keyClick(msg, typed ? Qt::Key_Backspace : Qt::Key_A);
    typed = !typed;
    draw();
  }
}

// Each keystroke followed by an immediate repaint of the whole window.
void BM_KeystrokeToRepaint(benchmark::State& state) {
  karvel::MainWindow* window = startWindow(static_cast<int>(state.range(0)));
  typeAndDraw(state, window, [window] { window->repaint(); });
  state.counters["hcode_chars"] = static_cast<double>(window->controls().hcode->toPlainText().size());
}
BENCHMARK(BM_KeystrokeToRepaint)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// The same with the window grabbed into an image: every control and the
// preview drawn, nothing merged or skipped by the platform.
void BM_KeystrokeToGrab(benchmark::State& state) {
  karvel::MainWindow* window = startWindow(static_cast<int>(state.range(0)));
  typeAndDraw(state, window, [window] { benchmark::DoNotOptimize(window->grab()); });
}
BENCHMARK(BM_KeystrokeToGrab)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
