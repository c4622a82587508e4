// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Widget tests of the decimal separator: it follows the window's locale and
// the system's, and serves reading and writing alike. Run on the offscreen
// platform and on a real X server.
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "form_fixture.h"

namespace kalvit {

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

#ifndef Q_OS_WIN  // Qt passes a locale change on to the widgets (not on Windows)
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
#else
  // Windows: the user sets another decimal symbol in the regional settings,
  // and Windows tells every window with WM_SETTINGCHANGE.
  void RegionalDecimalSymbolChangeIsNoticed() {
    F().setLocale(QLocale::system());  // the tests' default is the C locale
    wchar_t symbol[8] = {};
    QVERIFY(::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) != 0);
    std::string seen;
    for (const wchar_t* next : {L",", L";"}) {
      ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, next);
      TellSettingsChanged();
      seen += F().DecimalSeparator();
    }
    ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol);  // the user's own again
    TellSettingsChanged();
    F().unsetLocale();
    QCOMPARE(QString::fromStdString(seen), QStringLiteral(",;"));
  }
#endif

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
#ifdef Q_OS_WIN

 private:
  void TellSettingsChanged() {
    ::SendMessageW(reinterpret_cast<HWND>(F().winId()), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  }
#endif
};

}  // namespace kalvit

int main(int argc, char** argv) { return kalvit::RunFormTest<kalvit::FormLocaleTest>(argc, argv); }

#include "form_locale_test.moc"
