// Widget tests of the decimal separator: it follows the window's locale and
// the system's, and serves reading and writing alike. Run on the offscreen
// platform and on a real X server.
#include <QtTest>

#include "form_fixture.h"

class FormLocaleTest : public FormTest {
  Q_OBJECT

 private slots:
  void SeparatorFollowsTheLocale() {
    QCOMPARE(F().DecimalSeparator(), '.');
    F().setLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(F().DecimalSeparator(), ',');
    F().setLocale(QLocale(QLocale::Chinese, QLocale::China));
    QCOMPARE(F().DecimalSeparator(), '.');
  }

  void SystemLocaleChangeIsNoticed() {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change);
    QCOMPARE(F().DecimalSeparator(), ',');
    QLocale::setDefault(saved);
    QApplication::sendEvent(qApp, &change);
    QCOMPARE(F().DecimalSeparator(), '.');
  }

  void CommaSeparatorReadsAndWrites() {
    F().setLocale(QLocale(QLocale::German, QLocale::Germany));
    F().Edit1->setText("36,6");
    F().BitBtn1->click();
    QCOMPARE(F().Edit2->WholeText(), QString("97,88"));
    F().Edit1->setText("36.6");
    F().BitBtn1->click();
    QCOMPARE(errors_.messages.size(), 1u);
    QCOMPARE(errors_.messages[0], std::string("'36.6' is not a valid floating point value"));
    // The key filter still stops the comma and passes the full stop.
    QVERIFY(ShowActive(&F()));
    F().Edit1->setFocus(Qt::TabFocusReason);
    SendKey(&F(), Qt::Key_Comma, Qt::NoModifier, ",");
    SendKey(&F(), Qt::Key_Period, Qt::NoModifier, ".");
    QCOMPARE(F().Edit1->WholeText(), QString("."));
  }
};

int main(int argc, char** argv) { return RunFormTest<FormLocaleTest>(argc, argv); }

#include "form_locale_test.moc"
