// The window in each of its languages: every text it shows (captions,
// menus and their entries, window titles, tooltips, accessible names and
// descriptions, table headers, the dialogs it opens) is read once in
// English and once in the language, place by place. A text that reads the
// same in both is untranslated unless it is one of the window's fixed
// texts, which read the same in every language, or holds no words (numbers,
// element kinds, addresses). Access keys stay unique within each menu.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <set>

#include "window/calibration_dialog.h"
#include "window/import_report_dialog.h"
#include "window/job_log_dialog.h"
#include "window/merge_bar.h"
#include "window/recover_offer.h"
#include "window/ui_language.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// The window's fixed texts: its title, its controls' captions and entries,
// the first menus' captions, the connection label and the socket's error
// texts. They read as they are in every language.
const std::set<QString>& fixedTexts() {
  static const std::set<QString> texts = {
      // the window and its controls
      QStringLiteral("karvel viewer 006"), QStringLiteral("DPI"), QStringLiteral("width"), QStringLiteral("length"),
      QStringLiteral("format"), QStringLiteral("copies"), QStringLiteral("PRINT"), QStringLiteral("connect IP"),
      QStringLiteral("USB"), QStringLiteral("IP address"), QStringLiteral("clear fields"), QStringLiteral("save"),
      QStringLiteral("restore"), QStringLiteral("can't connect to ethernet"), QStringLiteral("get graphics"),
      QStringLiteral("ANSI"), QStringLiteral("UTF8"),
      // the grid's header
      QStringLiteral("row"), QStringLiteral("col"), QStringLiteral("font"), QStringLiteral("ht"), QStringLiteral("w"),
      QStringLiteral("scale down"), QStringLiteral("rotation"), QStringLiteral("text"), QStringLiteral("increment"),
      // the first menus
      QStringLiteral("&File"), QStringLiteral("Print"), QStringLiteral("E&xit"), QStringLiteral("Reports"),
      QStringLiteral("Invoice"), QStringLiteral("Inventory"), QStringLiteral("&Edit"), QStringLiteral("&Undo"),
      QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste"), QStringLiteral("&Delete"),
      QStringLiteral("Select &All"),
      // the printer socket's error texts, some ending in a blank
      QStringLiteral("No error occurred."), QStringLiteral("Socket Connection Failure"),
      QStringLiteral("There was an error opening and initializing the drivers."),
      QStringLiteral("This error code is no longer used."),
      QStringLiteral("The connection was lost. Probably from the remote side. Try picking the printer again."),
      QStringLiteral("Unable to resolve the IP address that was specified. "),
      // the settings file's suggested name
      QStringLiteral("MyInfo.txt"),
  };
  return texts;
}

// Words a language writes as English does.
const std::map<QString, std::set<QString>>& sameWords() {
  static const std::map<QString, std::set<QString>> words = {
      {QStringLiteral("de"), {}},
      {QStringLiteral("fr"), {}},
      {QStringLiteral("es"), {QStringLiteral("Bytes"), QStringLiteral("1 error")}},
  };
  return words;
}

// Element kinds (F2, RTF1, QR4, code39, EAN13, ...), numbers, addresses,
// slot names and key names hold nothing to translate.
bool holdsNoWords(const QString& text) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
  static const QRegularExpression kind(QStringLiteral("^(F\\d+|RTF\\d+|I25|UPC|EAN13|code39|code128|QR\\d|BMP|PCX)$"));
  return !word.match(text).hasMatch() || kind.match(text).hasMatch();
}

// One text and where it is shown: the object's path by names (or class
// and place among its siblings) and what of it.
using Shown = std::map<QString, QString>;

QString placeOf(const QObject* object) {
  QStringList parts;
  for (const QObject* o = object; o; o = o->parent()) {
    QString part = o->objectName();
    if (part.isEmpty()) {
      const QObject* parent = o->parent();
      const int index = parent ? static_cast<int>(parent->children().indexOf(const_cast<QObject*>(o))) : 0;
      part = QStringLiteral("%1#%2").arg(QString::fromLatin1(o->metaObject()->className())).arg(index);
    }
    parts.prepend(part);
  }
  return parts.join(QLatin1Char('/'));
}

void note(Shown& shown, const QObject* object, const char* what, const QString& text) {
  if (!text.trimmed().isEmpty()) shown[placeOf(object) + QLatin1Char(':') + QLatin1String(what)] = text;
}

// Every text `root` and what it holds show.
void read(QWidget* root, Shown& shown) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (w->isWindow()) note(shown, w, "title", w->windowTitle());
    note(shown, w, "tooltip", w->toolTip());
    note(shown, w, "status tip", w->statusTip());
    note(shown, w, "what's this", w->whatsThis());
    note(shown, w, "accessible name", w->accessibleName());
    note(shown, w, "accessible description", w->accessibleDescription());
    if (auto* label = qobject_cast<QLabel*>(w)) note(shown, w, "text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) note(shown, w, "text", button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) note(shown, w, "placeholder", edit->placeholderText());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) note(shown, w, "special value", spin->specialValueText());
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      note(shown, w, "prefix", spin->prefix());
      note(shown, w, "suffix", spin->suffix());
    }
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < box->count(); ++i) {
        note(shown, w, qPrintable(QStringLiteral("entry %1").arg(i)), box->itemText(i));
      }
    }
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int i = 0; i < table->columnCount(); ++i) {
        if (QTableWidgetItem* header = table->horizontalHeaderItem(i)) {
          note(shown, w, qPrintable(QStringLiteral("column %1").arg(i)), header->text());
        }
      }
    }
    if (auto* menu = qobject_cast<QMenu*>(w)) note(shown, w, "menu title", menu->title());
  }
  QList<QAction*> actions = root->findChildren<QAction*>();
  for (QAction* action : actions) {
    // A stock's entry shows its name, as the library or its user named it:
    // data, not the window's text.
    const QString named = action->data().toString();
    if (!named.isEmpty() && action->text().startsWith(named)) continue;
    note(shown, action, "text", action->text());
    // Qt makes an action's tooltip from its text when it has none of its own.
    if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&'))) {
      note(shown, action, "tooltip", action->toolTip());
    }
    note(shown, action, "status tip", action->statusTip());
  }
}

// A menu's entries, filled as when it opens.
void openMenus(QWidget* root) {
  for (QMenu* menu : root->findChildren<QMenu*>()) QMetaObject::invokeMethod(menu, "aboutToShow");
}

// The access key of each entry of `menu` (or of the menu bar), and which
// entries share one.
QStringList sharedAccessKeys(const QList<QAction*>& entries, const QString& where) {
  std::map<QChar, QStringList> byKey;
  for (QAction* entry : entries) {
    static const QRegularExpression key(QStringLiteral("&([^&])"));
    const QRegularExpressionMatch m = key.match(entry->text());
    if (m.hasMatch()) byKey[m.captured(1).at(0).toLower()] << entry->text();
  }
  QStringList shared;
  for (const auto& [key, texts] : byKey) {
    if (texts.size() > 1) shared << QStringLiteral("%1: %2 share %3").arg(where, texts.join(QStringLiteral(", ")), key);
  }
  return shared;
}

}  // namespace

class WindowLanguageTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // The window and each dialog it opens, made afresh in the language
  // installed now, their texts read.
  Shown everythingShown() {
    Shown shown;
    {
      MainWindow window(nullptr, unusedLoopbackPort());
      useFakeDialogs(window);
      window.open();
      QCoreApplication::processEvents();
      openMenus(&window);
      read(&window, shown);
    }
    auto dialog = [&](const char* name, QWidget* made) {
      std::unique_ptr<QWidget> owned(made);
      made->setObjectName(QString::fromLatin1(name));
      read(made, shown);
    };
    dialog("JobLogDialog", new JobLogDialog(dir_.path().toStdString()));
    dialog("CalibrationDialog", new CalibrationDialog(QStringLiteral("127.0.0.1:9100")));
    dialog("ImportReportDialog", new ImportReportDialog(QStringLiteral("1"), {QStringLiteral("2")}));
    dialog("MergeBar", new MergeBar);
    QWidget parent;
    dialog("RecoverOffer", new RecoverOffer(&parent));
    return shown;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // The languages other than English all have a catalogue.
    for (const QString& language : translatedLanguages()) {
      QVERIFY2(installTranslations(QLocale(language)), qPrintable(language));
    }
    QVERIFY(!installTranslations(QLocale(QLocale::English)));
  }

  void cleanupTestCase() { installTranslations(QLocale(QLocale::English)); }

  void everyTextIsTranslated_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : translatedLanguages()) QTest::newRow(qPrintable(language)) << language;
  }

  void everyTextIsTranslated() {
    QFETCH(QString, language);
    installTranslations(QLocale(QLocale::English));
    const Shown english = everythingShown();
    QVERIFY2(english.size() > 300, qPrintable(QString::number(english.size())));
    installTranslations(QLocale(language));
    const Shown translated = everythingShown();

    QStringList untranslated;
    int compared = 0;
    for (const auto& [where, text] : english) {
      const auto there = translated.find(where);
      if (there == translated.end()) continue;
      ++compared;
      if (there->second != text) continue;
      if (fixedTexts().count(text) || holdsNoWords(text) || sameWords().at(language).count(text)) continue;
      untranslated << QStringLiteral("\"%1\" at %2").arg(text, where);
    }
    QVERIFY2(compared > 300, qPrintable(QString::number(compared)));
    // One line each: Qt Test cuts a long failure message short.
    for (const QString& line : untranslated) qWarning("untranslated (%s): %s", qPrintable(language), qPrintable(line));
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("%1 texts, listed above, still read in English under %2: give them a tr() and "
                                       "a translation in src/window/translations/karvel_%2.ts (make "
                                       "karvel_window_lupdate)")
                            .arg(untranslated.size())
                            .arg(language)));
  }

  // The fixed texts stay as they are in every language.
  void fixedTextsStay() {
    for (const QString& language : translatedLanguages()) {
      installTranslations(QLocale(language));
      MainWindow window(nullptr, unusedLoopbackPort());
      QCOMPARE(window.windowTitle(), QStringLiteral("karvel viewer 006"));
      QCOMPARE(window.controls().BevelButton1->text(), QStringLiteral("PRINT"));
      QCOMPARE(window.controls().error->text(), QStringLiteral("can't connect to ethernet"));
      QCOMPARE(window.menus()->findChild<QAction*>(QStringLiteral("FileQuit"))->text(), QStringLiteral("E&xit"));
      QCOMPARE(window.menus()->findChild<QAction*>(QStringLiteral("EditSelectAll"))->text(),
               QStringLiteral("Select &All"));
    }
  }

  void accessKeysStayUnique_data() { everyTextIsTranslated_data(); }

  void accessKeysStayUnique() {
    QFETCH(QString, language);
    installTranslations(QLocale(language));
    MainWindow window(nullptr, unusedLoopbackPort());
    useFakeDialogs(window);
    window.open();
    openMenus(&window);
    QStringList shared = sharedAccessKeys(window.menus()->actions(), QStringLiteral("menu bar"));
    for (QMenu* menu : window.menus()->findChildren<QMenu*>()) {
      shared << sharedAccessKeys(menu->actions(), menu->title());
    }
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1Char('\n'))));
  }

  // Qt's own texts come in the language too: the buttons of its dialogs.
  void qtsOwnTextsAreTranslated() {
    installTranslations(QLocale(QStringLiteral("de")));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    installTranslations(QLocale(QStringLiteral("fr")));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
  }

  // The system's locale picks the language (LANGUAGE, LC_ALL, LC_MESSAGES,
  // LANG, as every program reads them); English where it is English or has
  // no catalogue; --language over the system's. Asked of a process of its
  // own, which reads its environment afresh.
  void languageFollowsTheSystem_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("entry");  // File → Job Log's caption
    QTest::newRow("German system") << QStringList{"LANG=de_DE.UTF-8"} << "" << "Auftrags&protokoll…";
    QTest::newRow("Spanish system") << QStringList{"LANG=es_ES.UTF-8"} << "" << "Registro de &trabajos…";
    QTest::newRow("French in Switzerland") << QStringList{"LANG=fr_CH.UTF-8"} << "" << "&Journal des tâches…";
    QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=de_DE.UTF-8", "LC_ALL=es_ES.UTF-8"} << ""
                                      << "Registro de &trabajos…";
    QTest::newRow("English system") << QStringList{"LANG=en_GB.UTF-8"} << "" << "Job &Log…";
    QTest::newRow("C locale") << QStringList{"LANG=C"} << "" << "Job &Log…";
    QTest::newRow("no catalogue") << QStringList{"LANG=ja_JP.UTF-8"} << "" << "Job &Log…";
    QTest::newRow("given over the system") << QStringList{"LANG=de_DE.UTF-8"} << "fr" << "&Journal des tâches…";
    QTest::newRow("English given") << QStringList{"LANG=de_DE.UTF-8"} << "en" << "Job &Log…";
  }

  void languageFollowsTheSystem() {
    QFETCH(QStringList, environment);
    QFETCH(QString, given);
    QFETCH(QString, entry);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(QString::fromLatin1(name));
    for (const QString& setting : environment) env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KARVEL_LANGUAGE_PROBE), given.isEmpty() ? QStringList() : QStringList{given});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), entry);
  }
};

QTEST_MAIN(WindowLanguageTest)
#include "window_language_test.moc"
