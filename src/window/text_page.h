#pragma once
// Printing a print text as plain text, for printers reached through the
// operating system rather than the network.

#include <QByteArray>
#include <QPrinter>

#include <functional>
#include <memory>

class QPaintDevice;

namespace karvel {

// Asks the operator for a printer; null when the operator cancels.
using PrinterChooser = std::function<std::unique_ptr<QPrinter>()>;

// The operating system's print dialog, with no parent window.
std::unique_ptr<QPrinter> chooseSystemPrinter();

// Draws the whole text as one unwrapped line in the device's default font,
// the line's top-left corner at (0, 0) so that it lands on the page rather
// than above it. Bytes are read as UTF-8. False when the device could not
// be painted on.
bool drawTextPage(QPaintDevice& device, const QByteArray& printInfo);

}  // namespace karvel
