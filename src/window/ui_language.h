#pragma once
// The language of the window's own texts: menus, dialogs, messages and
// accessible descriptions, from the catalogues in src/window/translations
// (German, French, Spanish), with Qt's own texts (dialog buttons, the
// text fields' menus) from Qt's catalogues. English is the source and the
// default. The captions and texts the window has always shown (its
// controls' captions, the first menus' entries, "can't connect to
// ethernet") are no catalogue's: they read the same in every language.

#include <QLocale>
#include <QString>

namespace karvel {

// `language` (a locale name such as "de" or "fr_CH") where given, else the
// system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
QLocale chosenLocale(const QString& language);

// Installs the window's catalogue and Qt's for `locale` on the
// application, replacing those an earlier call installed; a language
// without a catalogue keeps the English texts. Returns whether the
// window's own catalogue was found.
bool installTranslations(const QLocale& locale);

// The languages the window has catalogues for, besides English.
QStringList translatedLanguages();

}  // namespace karvel
