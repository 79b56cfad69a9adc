/*
 * Tests the mask validator in three ways. First, validate() is called directly on rows of mask,
 * text and expected verdict. Second, keys are typed into a plain QLineEdit that carries the
 * validator. Third, keys are typed into a FieldEdit after it shows a value. In these masks '#'
 * takes one ASCII digit and '.' a literal point, and a prefix of the mask counts as acceptable.
 * Each _data function feeds its rows to the slot of the same name through QFETCH.
 */
#include <QLineEdit>
#include <QTest>

#include "window/field_edit.h"
#include "window/mask_validator.h"

using karvel::MaskValidator;

class MaskValidatorTest : public QObject {
  Q_OBJECT

 private slots:
  void validate_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The empty text and prefixes such as "3" or "3." are accepted whole, so a field can be built
    // up one key at a time.
    QTest::newRow("#.### empty") << "#.###" << "" << true;
    QTest::newRow("#.### one digit") << "#.###" << "3" << true;
    QTest::newRow("#.### digit and point") << "#.###" << "3." << true;
    QTest::newRow("#.### design width") << "#.###" << "3.25" << true;
    QTest::newRow("#.### design length") << "#.###" << "6.0" << true;
    QTest::newRow("#.### full") << "#.###" << "3.125" << true;
    QTest::newRow("#.### too long") << "#.###" << "3.1250" << false;
    QTest::newRow("#.### two digits before the point") << "#.###" << "32" << false;
    QTest::newRow("#.### point first") << "#.###" << ".5" << false;
    QTest::newRow("#.### letter") << "#.###" << "3.2a" << false;
    QTest::newRow("#.### blank") << "#.###" << "3 " << false;
    QTest::newRow("## empty") << "##" << "" << true;
    QTest::newRow("## one") << "##" << "1" << true;
    QTest::newRow("## two") << "##" << "12" << true;
    QTest::newRow("## three") << "##" << "123" << false;
    QTest::newRow("## minus") << "##" << "-1" << false;
    QTest::newRow("# digit") << "#" << "7" << true;
    QTest::newRow("# two digits") << "#" << "10" << false;
    QTest::newRow("# Arabic-Indic digit") << "#" << QString(QChar(0x0663)) << false;
  }
  void validate() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    MaskValidator validator(mask);
    // The cursor sits at the end, as it would after typing the text.
    int pos = static_cast<int>(text.size());
    QString edited = text;
    // No row expects Intermediate: a text is either Acceptable or Invalid.
    QCOMPARE(validator.validate(edited, pos), accepted ? QValidator::Acceptable : QValidator::Invalid);
    // validate() takes the text by reference, so this checks it never fixes the text up.
    QCOMPARE(edited, text);  // never rewritten
  }

  // Typed into a field, the text is exactly the keys that fit the mask.
  void typingKeepsTheTextAsTyped_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing typed") << "#.###" << "" << "";
    QTest::newRow("partial entry") << "#.###" << "3." << "3.";
    QTest::newRow("whole entry") << "#.###" << "3.25" << "3.25";
    // After "3" the mask wants the point, so "2" and "5" are refused and the text stays "3".
    QTest::newRow("digits without the point stop") << "#.###" << "325" << "3";
    QTest::newRow("height of two digits") << "##" << "12" << "12";
    QTest::newRow("height ignores a third") << "##" << "123" << "12";
    QTest::newRow("letters are refused") << "##" << "a1" << "1";
  }
  void typingKeepsTheTextAsTyped() {
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QLineEdit field;
    // The field is the validator's parent, so the validator is freed with it.
    field.setValidator(new MaskValidator(mask, &field));
    QTest::keyClicks(&field, keys);
    QCOMPARE(field.text(), text);
    QCOMPARE(field.displayText(), text);
  }

  // A value shown from the form stands whole, even where the mask does not
  // fit it; typing may shorten it but never make it longer.
  void aShownValueIsKeptAndOnlyShortened_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("three digits stay") << "##" << "123" << "" << "123";
    QTest::newRow("no fourth digit") << "##" << "123" << "4" << "123";
    QTest::newRow("backspace shortens") << "##" << "123" << "\b" << "12";
    // Two backspaces leave "1", which fits the mask again, so "7" is taken and gives "17".
    QTest::newRow("then the mask again") << "##" << "123" << "\b\b7" << "17";
    QTest::newRow("letters can be taken out") << "#" << "ab" << "\b\b" << "";
    QTest::newRow("no letter added") << "#" << "ab" << "c" << "ab";
    QTest::newRow("long width") << "#.###" << "3.14159" << "2" << "3.14159";
  }
  void aShownValueIsKeptAndOnlyShortened() {
    QFETCH(QString, mask);
    QFETCH(QString, shown);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    karvel::FieldEdit field;
    field.setMask(mask);
    field.showValue(shown);
    QCOMPARE(field.text(), shown);
    // Puts the cursor at the end without selecting, so Backspace removes the last character.
    field.end(false);
    for (QChar key : keys) {
      // A '\b' in a row's keys stands for a Backspace press; any other character is typed as
      // itself.
      if (key == u'\b') {
        QTest::keyClick(&field, Qt::Key_Backspace);
      } else {
        QTest::keyClicks(&field, QString(key));
      }
    }
    QCOMPARE(field.text(), text);
  }
};

QTEST_MAIN(MaskValidatorTest)
#include "mask_validator_test.moc"
