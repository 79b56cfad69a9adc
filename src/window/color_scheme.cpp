/*
 * Chooses and applies the application's light or dark scheme. `chosenColorScheme` tries the
 * command line, then the environment, then the desktop portal, then the current palette.
 * `applyColorScheme` switches to Fusion only when the palette does not already match.
 * `keepFieldsWhite` runs per surface afterwards and pins the text fields and code panes to black
 * on white, whatever palette the scheme left.
 */
#include "window/color_scheme.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>

#ifdef KARVEL_WINDOW_WITH_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace karvel {
namespace {

// Case-insensitive, so "Dark" and "DARK" match. Any other text, including an unset variable, gives
// nullopt and lets the next source decide.
std::optional<ColorScheme> schemeNamed(const QString& name) {
  if (name.compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0) return ColorScheme::dark;
  if (name.compare(QLatin1String("light"), Qt::CaseInsensitive) == 0) return ColorScheme::light;
  return std::nullopt;
}

QPalette darkPalette() {
  const QColor window(0x2b, 0x2b, 0x2b);
  const QColor raised(0x3a, 0x3a, 0x3a);
  const QColor sunken(0x1f, 0x1f, 0x1f);
  const QColor text(0xe8, 0xe8, 0xe8);
  const QColor faded(0x8a, 0x8a, 0x8a);
  // Blue that stands out from the window by more than 3:1, so the focus
  // ring takes it (FocusRing::colour).
  const QColor highlight(0x4a, 0x9c, 0xe8);
  QPalette p(window);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, sunken);
  p.setColor(QPalette::AlternateBase, raised);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, raised);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xff, 0x6e, 0x6e));
  p.setColor(QPalette::ToolTipBase, raised);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, faded);
  p.setColor(QPalette::Highlight, highlight);
  // Black text on the light blue highlight keeps selected text readable.
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Link, QColor(0x7c, 0xb8, 0xff));
  p.setColor(QPalette::LinkVisited, QColor(0xc0, 0x9c, 0xff));
  p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
  p.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x44));
  p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
  p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
  p.setColor(QPalette::Shadow, Qt::black);
  // Disabled text of every kind uses the same faded grey as placeholders.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, faded);
  }
  p.setColor(QPalette::Disabled, QPalette::Highlight, raised);
  return p;
}

}  // namespace

std::optional<ColorScheme> portalColorScheme() {
#ifdef KARVEL_WINDOW_WITH_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage read = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
  read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  // Bounded: a bus that starts a portal on demand must not hold the window back.
  QDBusMessage reply = bus.call(read, QDBus::Block, 500);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  // Read answers a variant holding the setting's variant.
  QVariant value = reply.arguments().constFirst();
  // Unwraps every nested layer, whether the reply carries one variant or two.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  if (!ok) return std::nullopt;
  switch (scheme) {
    case 1: return ColorScheme::dark;
    case 2: return ColorScheme::light;
    default: return std::nullopt;  // 0: no preference
  }
#else
  return std::nullopt;
#endif
}

// Lightness runs from 0 to 255. The dark window colour 0x2b has lightness 43, so after
// `darkPalette` is applied this reports dark.
bool paletteIsDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }

ColorScheme chosenColorScheme(const QStringList& arguments) {
  // `mid(1)` skips the program name. The first of `--dark` or `--light` wins, e.g. "karvel --light
  // --dark" is light.
  for (const QString& argument : arguments.mid(1)) {
    if (argument == QLatin1String("--dark")) return ColorScheme::dark;
    if (argument == QLatin1String("--light")) return ColorScheme::light;
  }
  if (std::optional<ColorScheme> scheme = schemeNamed(qEnvironmentVariable("KARVEL_COLOR_SCHEME"))) return *scheme;
  if (std::optional<ColorScheme> scheme = portalColorScheme()) return *scheme;
  return paletteIsDark() ? ColorScheme::dark : ColorScheme::light;
}

void applyColorScheme(ColorScheme scheme) {
  // Returns early on a match. With a platform palette that is already dark and a dark scheme,
  // neither the style nor the palette is touched.
  if (paletteIsDark() == (scheme == ColorScheme::dark)) return;
  // Fusion draws from the palette alone; a platform style may not.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // For light, Fusion's standard palette is used rather than the platform's, because the platform
  // palette was the dark one.
  QApplication::setPalette(scheme == ColorScheme::dark ? darkPalette() : QApplication::style()->standardPalette());
}

void keepFieldsWhite(QWidget* surface) {
  auto paper = [](QWidget* field) {
    QPalette palette = field->palette();
    // Only Active and Inactive are pinned. Disabled keeps the palette's own text colour over a
    // light grey base.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::Base, Qt::white);
      palette.setColor(group, QPalette::Text, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(0xf0, 0xf0, 0xf0));
    field->setPalette(palette);
  };
  for (QLineEdit* field : surface->findChildren<QLineEdit*>()) {
    // A combo box's own line edit goes with its box.
    if (!qobject_cast<QComboBox*>(field->parentWidget())) paper(field);
  }
  for (QPlainTextEdit* pane : surface->findChildren<QPlainTextEdit*>()) paper(pane);
}

}  // namespace karvel
