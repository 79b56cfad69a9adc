// From a keystroke in a `msg` field to the end of the window's repaint:
// the change rule, the paint pass, `hcode` brought up to date and the
// preview painted into the window, for the start-up ticket at 1 to 100,000
// copies. Runs offscreen. The counters give the characters of ticket code
// the keystroke's pass made (the first copy's: the pass makes no other),
// the characters `hcode` holds, and the peak resident memory of the
// process during the benchmark.
//
// The nine cells a keystroke must cost the same in, at 1, 10,000 and
// 100,000 copies with the printed view off, on copy 1 and on the last copy:
//
//   build/release/bench/bench_window_latency --benchmark_repetitions=3 \
//     --benchmark_report_aggregates_only=true \
//     --benchmark_filter='BM_KeystrokeToRepaint(PrintedView|PrintedViewLastCopy)?/(1|10000|100000)$'


#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "window/code_pane.h"
#include "window/main_window.h"
#include "window/preview_feature.h"
#include "window/menu_bar.h"
#include "window/printed_view.h"
#include "window/ticket_surface.h"

namespace {

// Peak resident set size of this process, in MB (VmHWM).
double peakMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// Starts the peak over from the memory in use now, so that each benchmark
// reports its own.
void restartPeak() {
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

// The window lives for one benchmark and goes before the application does.
std::unique_ptr<karvel::MainWindow> startWindow(int copies) {
  restartPeak();
  auto window = std::make_unique<karvel::MainWindow>();
  window->open();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window never became active; figures may be off");
  window->controls().copies->setText(QString::number(copies));
  window->form().request_repaint();
  QApplication::processEvents();
  return window;
}

// Alternately types a character into slot 0's message and takes it back,
// each keystroke followed by the events it queued (the code pane's update)
// and `draw`.
template <typename Draw>
void typeAndDraw(benchmark::State& state, karvel::MainWindow& window, Draw draw) {
  QLineEdit* msg = window.controls().lines[0].msg;
  msg->setFocus();
  msg->end(false);
  // One keystroke and its undoing first: the pass's buffers grow once to
  // the longer text, which an operator pays on the first keystroke after
  // raising the copies, not on every one.
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Backspace}) {
    QTest::keyClick(msg, key);
    QApplication::processEvents();
    draw();
  }
  bool typed = false;
  for (auto _ : state) {
    QTest::keyClick(msg, typed ? Qt::Key_Backspace : Qt::Key_A);
    typed = !typed;
    QApplication::processEvents();
    draw();
  }
  state.counters["peak_MB"] = peakMegabytes();
  state.counters["pass_code_chars"] = static_cast<double>(window.preview().lastPaint().ticket_code.size());
  state.counters["hcode_held"] = static_cast<double>(window.controls().hcode->heldCharacters());
}

// Each keystroke followed by an immediate repaint of the whole window.
void BM_KeystrokeToRepaint(benchmark::State& state) {
  auto window = startWindow(static_cast<int>(state.range(0)));
  typeAndDraw(state, *window, [&window] { window->repaint(); });
}
BENCHMARK(BM_KeystrokeToRepaint)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The same with the window grabbed into an image: every control and the
// preview drawn, nothing merged or skipped by the platform.
void BM_KeystrokeToGrab(benchmark::State& state) {
  auto window = startWindow(static_cast<int>(state.range(0)));
  typeAndDraw(state, *window, [&window] { benchmark::DoNotOptimize(window->grab()); });
}
BENCHMARK(BM_KeystrokeToGrab)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// With View → Printed Ticket on: each keystroke renders and rasterises the
// copy on show as well, then the window repaints.
void BM_KeystrokeToRepaintPrintedView(benchmark::State& state) {
  auto window = startWindow(static_cast<int>(state.range(0)));
  window->menus()->printedTicket()->setChecked(true);
  QApplication::processEvents();
  typeAndDraw(state, *window, [&window] { window->repaint(); });
}
BENCHMARK(BM_KeystrokeToRepaintPrintedView)->Arg(1)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same showing the last copy: each keystroke changes that copy too, so
// the view renders it and grades its symbols for the finding markers as
// well as copy 1's, and grades no other copy. Each keystroke replaces the
// message's last character with the next of ten letters, so the copy on
// show is never one the view graded lately: the worst case, every keystroke
// grading. The counter gives the copies the view graded per keystroke.
void BM_KeystrokeToRepaintPrintedViewLastCopy(benchmark::State& state) {
  auto window = startWindow(static_cast<int>(state.range(0)));
  window->menus()->printedTicket()->setChecked(true);
  window->preview().printedView()->showCopy(static_cast<int>(state.range(0)) - 1);
  QApplication::processEvents();
  QLineEdit* msg = window->controls().lines[0].msg;
  msg->setFocus();
  msg->end(false);
  QTest::keyClick(msg, Qt::Key_A);  // the character the keystrokes replace
  QApplication::processEvents();
  window->repaint();
  const int gradedBefore = window->preview().printedView()->gradedCopies();
  int letter = 0;
  for (auto _ : state) {
    letter = (letter + 1) % 10;
    msg->setSelection(static_cast<int>(msg->text().size()) - 1, 1);
    QTest::keyClick(msg, static_cast<Qt::Key>(Qt::Key_A + letter));
    QApplication::processEvents();
    window->repaint();
  }
  state.counters["graded_per_key"] = benchmark::Counter(window->preview().printedView()->gradedCopies() - gradedBefore,
                                                        benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_KeystrokeToRepaintPrintedViewLastCopy)
    ->Arg(1)
    ->Arg(2)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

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
