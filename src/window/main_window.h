#pragma once
// The window `main`: its controls bound to a `Form`, the menus and the
// start-up. The window only wires: every rule lives in the core, and each
// feature lives in an object of its own that the window owns and hands
// the parts they share (`window_parts.h`):
//
//   preview()   the paint pass, the code pane, the finding markers, the
//               printed view, dragging slots (`preview_feature.h`)
//   fileWork()  save, restore, get graphics, Open…/Save/Recent, undo and
//               redo of the form, the last session (`files_feature.h`)
//   printing()  PRINT, connect, the job log and reprints (`printing_feature.h`)
//   merge()     the data merge and its record-by-record PRINT (`merge_feature.h`)
//   importer()  File → "Import Printer Code…" (`import_feature.h`)
//   stock()     the Stock menu, the stock's artwork under the preview and
//               printer calibration (`stock_feature.h`)
//   printRun()  File → "Print Run…": a numbered run over many printers
//               (`print_run_feature.h`)
//
// A new feature is a new pair of files and a line or two here.

#include <QMainWindow>
#include <memory>

#include "form/form.h"
#include "posix/host_port.h"
#include "window/window_controls.h"

namespace karvel {

class FileDialogs;
class FilesFeature;
class FormBinding;
class FormHistory;
class ImportFeature;
class MenuBar;
class MergeFeature;
class PreviewFeature;
class PrintingFeature;
class PrintRunFeature;
class ScreenFit;
class StatusLine;
class StockFeature;
class TicketSurface;
class WindowParts;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `printerPort` is the printer's raw port for a real printer; tests hand
  // in a port of their own loopback server.
  explicit MainWindow(QWidget* parent = nullptr, quint16 printerPort = posix::default_printer_port);
  ~MainWindow() override;

  // Event_Open: shows the window, starts connecting to the printer, sets
  // the focus order and writes the start-up defaults. Returns without
  // waiting for the connection: its colour arrives when it settles.
  void open();

  Form& form() { return form_; }
  const Form& form() const { return form_; }
  const WindowControls& controls() const { return controls_; }
  MenuBar* menus() const { return menuBar_; }
  TicketSurface* surface() const { return surface_; }
  StatusLine* statusLine() const { return controls_.printer_status; }
  FormHistory* history() const { return history_; }
  // Replaces the platform dialogs of save, restore, get graphics, Open…,
  // Merge Data… and Import.
  void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

  PreviewFeature& preview() const { return *preview_; }
  FilesFeature& fileWork() const { return *files_; }
  PrintingFeature& printing() const { return *printing_; }
  MergeFeature& merge() const { return *merge_; }
  ImportFeature& importer() const { return *import_; }
  StockFeature& stock() const { return *stock_; }
  PrintRunFeature& printRun() const { return *printRun_; }

 protected:
  // Unsaved changes are settled first: Save, Discard or Cancel, as Open asks.
  void closeEvent(QCloseEvent* event) override;

 private:
  Form form_;
  WindowControls controls_;
  MenuBar* menuBar_ = nullptr;
  TicketSurface* surface_ = nullptr;
  FormHistory* history_ = nullptr;
  // Made in this order and taken down in the reverse, before the controls.
  std::unique_ptr<WindowParts> parts_;
  std::unique_ptr<PreviewFeature> preview_;
  std::unique_ptr<FormBinding> binding_;
  std::unique_ptr<FilesFeature> files_;
  std::unique_ptr<PrintingFeature> printing_;
  std::unique_ptr<MergeFeature> merge_;
  std::unique_ptr<ImportFeature> import_;
  std::unique_ptr<StockFeature> stock_;
  std::unique_ptr<PrintRunFeature> printRun_;
  ScreenFit* screenFit_ = nullptr;
};

}  // namespace karvel
