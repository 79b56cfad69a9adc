#include "window/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <array>

namespace karvel {
namespace {

// Built into the window by qt_add_translations (src/window/CMakeLists.txt).
const QString catalogueFolder = QStringLiteral(":/i18n");

std::array<QPointer<QTranslator>, 2> installed;

QTranslator* loaded(const QLocale& locale, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(locale, name, QStringLiteral("_"), folder) && QCoreApplication::installTranslator(translator)) {
    return translator;
  }
  delete translator;
  return nullptr;
}

}  // namespace

QLocale chosenLocale(const QString& language) { return language.isEmpty() ? QLocale::system() : QLocale(language); }

bool installTranslations(const QLocale& locale) {
  for (QPointer<QTranslator>& translator : installed) {
    if (translator) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
  // English is the source: where English comes first, no catalogue is
  // looked for, not even one of a language the system lists after it.
  if (locale.language() == QLocale::English || locale.language() == QLocale::C) return false;
  installed[0] = loaded(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  installed[1] = loaded(locale, QStringLiteral("karvel"), catalogueFolder);
  return installed[1] != nullptr;
}

QStringList translatedLanguages() { return {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es")}; }

}  // namespace karvel
