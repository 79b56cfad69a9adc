#pragma once
// The window `main`: its controls bound to a `Form`, the preview painted
// from each paint pass, the menus and the start-up. The window only wires:
// every rule lives in the core.

#include <QMainWindow>
#include <memory>
#include <string>

#include "form/form.h"
#include "pass/paint_pass.h"
#include "window/window_controls.h"

namespace karvel {

class FileDialogs;
class MenuBar;
class PrinterLink;
class TicketSurface;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `printerPort` is 9100 for a real printer; tests hand in a port of
  // their own loopback server.
  explicit MainWindow(QWidget* parent = nullptr, quint16 printerPort = 9100);
  ~MainWindow() override;

  // Event_Open: shows the window, sets the focus order and
  // writes the start-up defaults.
  void open();

  Form& form() { return form_; }
  const Form& form() const { return form_; }
  const PaintResult& lastPaint() const { return lastPaint_; }
  const WindowControls& controls() const { return controls_; }
  MenuBar* menus() const { return menuBar_; }
  TicketSurface* surface() const { return surface_; }
  PrinterLink* printer() const { return printer_; }

  // The printer socket as the paint pass sees it.
  SocketState socketState() const;
  void setIpAddressColour(Rgb colour);

  // Replaces the platform dialogs of save, restore and get graphics.
  void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

 private slots:
  void printPressed();
  void connectPressed();
  void savePressed();
  void restorePressed();
  void getFilePressed(int slot);

 private:
  void connectControls();
  void connectSlotLine(int slot);
  void repaintRequest();
  void runPaintPass();
  void showTicketCode(const std::string& code);
  void showChange(const FieldChange& change);
  void showSlotField(SlotField field, int slot);
  void showSetting(Setting setting);
  void showForm();
  void connectPrinter();
  void showPrinterStatus(const QString& text);

  Form form_;
  PaintResult lastPaint_;
  std::unique_ptr<FileDialogs> dialogs_;
  MenuBar* menuBar_ = nullptr;
  TicketSurface* surface_ = nullptr;
  PrinterLink* printer_ = nullptr;
  WindowControls controls_;

  std::string shownCode_;     // what `hcode` was last given
  bool hcodeEdited_ = false;  // typed into since
  Rgb ipColour_ = 0xFFFFFFFF;  // none set yet
  bool inPass_ = false;
  bool passPending_ = false;
};

}  // namespace karvel
