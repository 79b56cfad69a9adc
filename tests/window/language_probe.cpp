// Not a test: the window's language as a process started in a given
// environment chooses it. Prints File → Job Log's caption in that language.
//   language_probe [LANGUAGE]

#include <QCoreApplication>
#include <cstdio>

#include "window/ui_language.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  karvel::installTranslations(karvel::chosenLocale(arguments.size() > 1 ? arguments[1] : QString()));
  std::printf("%s\n", qPrintable(QCoreApplication::translate("karvel::MenuBar", "Job &Log…")));
  return 0;
}
