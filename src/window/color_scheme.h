#pragma once
// The window follows the desktop's light or dark scheme; the ticket does
// not: its preview and printed view stay white paper with black dots in
// both (TicketSurface), and the form's text fields keep the white
// background and black text they are made with, against which the
// printer address's connection colours are chosen.
//
// Qt 6.4 has no colour scheme of its own (QStyleHints::colorScheme came
// with 6.5), so the scheme is read from what there is: an override first,
// then the desktop portal's org.freedesktop.appearance color-scheme over
// the session bus, then the platform theme's palette.

#include <QStringList>
#include <optional>

class QWidget;

namespace karvel {

enum class ColorScheme { light, dark };

// `--dark` or `--light` among `arguments`, else KARVEL_COLOR_SCHEME
// ("dark" or "light"), else the desktop's scheme.
ColorScheme chosenColorScheme(const QStringList& arguments);

// The desktop portal's preference; nothing without a session bus, a
// portal, or a preference ("no preference" is none).
std::optional<ColorScheme> portalColorScheme();

// Whether the application's palette is dark now: its window background
// darker than mid-grey.
bool paletteIsDark();

// Gives the application the scheme: where the platform's palette already
// has it, nothing changes; otherwise Fusion with a dark palette, or
// Fusion's own light one.
void applyColorScheme(ColorScheme scheme);

// The white background and black text of the form's text fields and the
// code pane on `surface`, whatever the palette around them.
void keepFieldsWhite(QWidget* surface);

}  // namespace karvel
