// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Widget tests of the main window's conversion: the convert action with its
// results and errors, the shown result, and the direction handlers of the
// radio buttons. Run on the offscreen platform and on a real X server.
#include <QtTest>

#include "form_fixture.h"

namespace kalvit {

// Drives the form's conversion through its own widgets: a test picks the direction with a radio
// button, fills the boxes, clicks BitBtn1, and then reads back the target box and the messages
// collected in errors_. The tests count on the form starting with RadioButton1 checked, "0" in
// Edit1 and no message recorded, and several of them never set these themselves. Edit1 is the
// Celsius box and Edit2 the Fahrenheit box, each being source or target by direction. Tests that
// look at the focus show and activate the window first.
class FormConversionTest : public FormTest {
  Q_OBJECT

 private slots:
  // Targets are compared as exact text, so these rows also fix the number format: at most 15
  // significant digits, no trailing zeros, and a capital E without a plus sign.
  void Convert_data() {
    QTest::addColumn<bool>("toFahrenheit");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("37 C") << true << "37"
                          << "98.6";
    QTest::newRow("100 C") << true << "100"
                           << "212";
    QTest::newRow("-40 C") << true << "-40"
                           << "-40";
    QTest::newRow("0 C (start-up)") << true << "0"
                                    << "32";
    QTest::newRow("-273.15 C") << true << "-273.15"
                               << "-459.67";
    QTest::newRow("98.6 F") << false << "98.6"
                            << "37";
    QTest::newRow("212 F") << false << "212"
                           << "100";
    QTest::newRow("32 F") << false << "32"
                          << "0";
    QTest::newRow("1 F") << false << "1"
                         << "-17.2222222222222";
    QTest::newRow("lone full stop reads as 0") << true << "."
                                               << "32";
    QTest::newRow("5. reads as 5") << true << "5."
                                   << "41";
    QTest::newRow("1e3") << true << "1e3"
                         << "1832";
    QTest::newRow("blank before and after 12") << true << " 12 "
                                               << "53.6";
    // 58.4 / 1.8 is 32.444 recurring, which cut to 15 digits would end in 4. The expected text
    // ends in 5, so a change to the arithmetic or to the rounding of the last digit shows up here.
    QTest::newRow("90.4 F: 16th digit rounds up") << false << "90.4"
                                                  << "32.4444444444445";
    // The product stays just within the largest double, about 1.7976931348623157e308. Rounded to
    // 15 digits, the text shown is slightly above that limit.
    QTest::newRow("largest C that converts") << true << "9.98718408256842e307"
                                             << "1.79769313486232E308";
    // Too small for a double, yet not an error: the source counts as 0, giving 32.
    QTest::newRow("1e-400 as 0") << true << "1e-400"
                                 << "32";
  }

  void Convert() {
    QFETCH(bool, toFahrenheit);
    QFETCH(QString, source);
    QFETCH(QString, target);
    TEdit* from = toFahrenheit ? F().Edit1 : F().Edit2;
    TEdit* to = toFahrenheit ? F().Edit2 : F().Edit1;
    (toFahrenheit ? F().RadioButton1 : F().RadioButton2)->setChecked(true);
    from->setText(source);
    // No conversion gives this text, so a target box left untouched cannot pass for a result.
    to->setText("typed by the user");
    F().BitBtn1->click();
    QCOMPARE(to->text(), target);
    QCOMPARE(from->text(), source);  // the source is never rewritten
    QVERIFY(errors_.messages.empty());
  }

  // Two kinds of failure are told apart: text that does not read as a number is quoted in the
  // message, while a number too large gets the overflow message without the text.
  void Rejected_data() {
    QTest::addColumn<bool>("toFahrenheit");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    const QString bad = "'%1' is not a valid floating point value";
    QTest::newRow("1-2") << true << "1-2" << bad.arg("1-2");
    QTest::newRow("1,5 while the separator is .") << true << "1,5" << bad.arg("1,5");
    // A blank alone is an error, unlike an empty box, which converts nothing, and unlike blanks
    // around a number, which are ignored.
    QTest::newRow("a single blank") << false << " " << bad.arg(" ");
    QTest::newRow("--5") << false << "--5" << bad.arg("--5");
    QTest::newRow("1e5000: exponent over 4999") << true << "1e5000" << bad.arg("1e5000");
    QTest::newRow("Chinese text pasted") << true << "三十七" << bad.arg("三十七");
    QTest::newRow("1e309 overflows the double") << true << "1e309"
                                                << "Floating point overflow";
    // The source is itself a finite double; it is the multiplication by 1.8 that passes the limit.
    QTest::newRow("next double above the last C that converts") << true << "9.987184082568422e307"
                                                                << "Floating point overflow";
    // The exponent is 500, leading zero included, so the text is accepted as a number and fails as
    // an overflow, unlike 1e5000 above.
    QTest::newRow("1e0500 F") << false << "1e0500"
                              << "Floating point overflow";
  }

  void Rejected() {
    QFETCH(bool, toFahrenheit);
    QFETCH(QString, source);
    QFETCH(QString, message);
    TEdit* from = toFahrenheit ? F().Edit1 : F().Edit2;
    TEdit* to = toFahrenheit ? F().Edit2 : F().Edit1;
    (toFahrenheit ? F().RadioButton1 : F().RadioButton2)->setChecked(true);
    from->setText(source);
    to->setText("kept");
    F().BitBtn1->click();
    // A failed comparison leaves the test function, so the element read next is sure to exist.
    QCOMPARE(errors_.messages.size(), 1u);
    QCOMPARE(QString::fromStdString(errors_.messages[0]), message);
    QCOMPARE(to->text(), QString("kept"));
    QCOMPARE(from->text(), source);
  }

  // Edit2 is the source here and is left as it starts, empty. Reading it as 0, as a lone full stop
  // is read, would replace the 5.
  void EmptySourceConvertsNothing() {
    F().RadioButton2->setChecked(true);
    F().Edit1->setText("5");
    F().BitBtn1->click();
    QCOMPARE(F().Edit1->WholeText(), QString("5"));
    QVERIFY(errors_.messages.empty());
  }

  void RejectedTextGoesToTheApplication() {
    F().Edit1->setText("1-2");
    F().Edit2->setText("98.6");
    F().BitBtn1->click();
    QCOMPARE(errors_.messages.size(), 1u);
    QCOMPARE(errors_.messages[0], std::string("'1-2' is not a valid floating point value"));
    QCOMPARE(F().Edit1->WholeText(), QString("1-2"));
    QCOMPARE(F().Edit2->WholeText(), QString("98.6"));
    QVERIFY(F().RadioButton1->isChecked());
    F().Edit1->setText("37");  // the next conversion works
    F().BitBtn1->click();
    QCOMPARE(F().Edit2->WholeText(), QString("98.6"));
    QCOMPARE(errors_.messages.size(), 1u);
  }

  void ConvertDoesNotMoveTheFocus() {
    QVERIFY(ShowActive(&F()));
    // The focus is put in the box that receives the result, so writing to it must not disturb the
    // focus either.
    F().Edit2->setFocus();
    F().BitBtn1->click();
    QCOMPARE(Focused(), F().Edit2);
  }

  void ShowResultLeavesCaretAtStart() {
    F().Edit2->setFocus(Qt::TabFocusReason);
    F().Edit2->setText("555");
    // With everything selected beforehand, the checks below show that a new text drops the
    // selection and puts the caret at 0, where Qt's setText would leave it at the end.
    F().Edit2->selectAll();
    F().Edit2->ShowResult("98.6");
    QCOMPARE(F().Edit2->WholeText(), QString("98.6"));
    QCOMPARE(F().Edit2->cursorPosition(), 0);
    QVERIFY(!F().Edit2->hasSelectedText());
    // The same text changes nothing: the selection stays.
    F().Edit2->selectAll();
    F().Edit2->ShowResult("98.6");
    QCOMPARE(F().Edit2->selectedText(), QString("98.6"));
  }

  void ClickOnUncheckedRadioMovesFocusToItsBox() {
    QVERIFY(ShowActive(&F()));
    // Converting 451 would put 232.777777777778 into Edit1, and converting Edit1's 0 would put 32
    // here, so either direction would be noticed.
    F().Edit2->setText("451");
    QTest::mouseClick(F().RadioButton2, Qt::LeftButton);
    QVERIFY(F().RadioButton2->isChecked());
    QVERIFY(!F().RadioButton1->isChecked());
    QCOMPARE(Focused(), F().Edit2);
    QCOMPARE(F().Edit2->selectedText(), QString("451"));
    QCOMPARE(F().Edit1->WholeText(), QString("0"));  // no conversion
    QCOMPARE(F().Edit2->WholeText(), QString("451"));
    QTest::mouseClick(F().RadioButton1, Qt::LeftButton);
    QCOMPARE(Focused(), F().Edit1);
    QCOMPARE(F().Edit1->selectedText(), QString("0"));
  }

  void ClickOnCheckedRadioOnlyTakesTheFocus() {
    QVERIFY(ShowActive(&F()));
    // Starting from Edit2 makes the click itself responsible for the focus reaching RadioButton1.
    F().Edit2->setFocus();
    QTest::mouseClick(F().RadioButton1, Qt::LeftButton);
    QVERIFY(F().RadioButton1->isChecked());
    QCOMPARE(Focused(), F().RadioButton1);  // RadioButton1Click would have moved it to Edit1
  }

  void ArrowKeysOnRadioButtons_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up wraps") << int(Qt::Key_Up);
    QTest::newRow("Right") << int(Qt::Key_Right);
    QTest::newRow("Left wraps") << int(Qt::Key_Left);
  }

  void ArrowKeysOnRadioButtons() {
    QFETCH(int, key);
    QVERIFY(ShowActive(&F()));
    F().Edit2->setText("50");
    F().RadioButton1->setFocus(Qt::TabFocusReason);
    SendKey(&F(), Qt::Key(key), Qt::NoModifier, QString());
    QVERIFY(F().RadioButton2->isChecked());
    QCOMPARE(Focused(), F().Edit2);
    QCOMPARE(F().Edit2->selectedText(), QString("50"));
    // The first press moved the focus into Edit2, so it has to return to a radio button. From here
    // the same key must lead back to RadioButton1, which makes Down and Right the ones that wrap.
    F().RadioButton2->setFocus(Qt::TabFocusReason);
    SendKey(&F(), Qt::Key(key), Qt::NoModifier, QString());
    QVERIFY(F().RadioButton1->isChecked());
    QCOMPARE(Focused(), F().Edit1);
  }

  void SpaceOnUncheckedRadioChecksIt() {
    QVERIFY(ShowActive(&F()));
    F().RadioButton2->setFocus(Qt::MouseFocusReason);
    SendKey(&F(), Qt::Key_Space, Qt::NoModifier, " ");
    QVERIFY(F().RadioButton2->isChecked());
    // The focus ends in the box, not on the button, so checking by keyboard has the same effect as
    // a click.
    QCOMPARE(Focused(), F().Edit2);
  }
};

}  // namespace kalvit

// Takes the place of QTEST_MAIN; what RunFormTest returns becomes the exit status of the program.
int main(int argc, char** argv) { return kalvit::RunFormTest<kalvit::FormConversionTest>(argc, argv); }

#include "form_conversion_test.moc"
