// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a conversion tells a screen reader: the focused control's description
// and the notification object's name, for every conversion and only for
// conversions; the focus and the texts stay. (The AT-SPI events themselves
// are checked end to end by tests/e2e/accessibility_test.py.)
#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "window/announcer.h"
#include "window/controls.h"

namespace kalvit {

class AnnouncerTest : public QObject {
  Q_OBJECT

 private slots:
  void NoticeIsANotificationThatTakesNoFocus() {
    TForm1 form;
    QWidget* notice = form.Announcer()->Notice();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
    QCOMPARE(notice->size(), QSize(0, 0));
  }

  // Each row: the direction, the source text, what is announced.
  void ConversionIsAnnouncedOnTheFocusedControl_data() {
    QTest::addColumn<bool>("toFahrenheit");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("announced");
    QTest::newRow("37 C") << true << "37"
                          << "华氏 98.6";
    QTest::newRow("98.6 F") << false << "98.6"
                            << "摄氏 37";
    QTest::newRow("a lone full stop") << true << "."
                                      << "华氏 32";
  }
  void ConversionIsAnnouncedOnTheFocusedControl() {
    QFETCH(bool, toFahrenheit);
    QFETCH(QString, source);
    QFETCH(QString, announced);
    TForm1 form;
    QVERIFY(ShowActive(&form));
    (toFahrenheit ? form.RadioButton1 : form.RadioButton2)->setChecked(true);
    (toFahrenheit ? form.Edit1 : form.Edit2)->setText(source);
    form.BitBtn1->setFocus(Qt::TabFocusReason);
    QSignalSpy told(form.Announcer(), &TAnnouncer::Announced);

    for (int press = 1; press <= 2; ++press) {  // the same result twice: told twice
      form.BitBtn1->click();
      QCOMPARE(told.size(), press);
      QCOMPARE(told.back().at(0).toString(), announced);
      QCOMPARE(form.BitBtn1->accessibleDescription(), announced);
      QCOMPARE(form.Announcer()->Described(), form.BitBtn1);
      QCOMPARE(form.Announcer()->Notice()->accessibleName(), announced);
      QVERIFY(form.BitBtn1->hasFocus());
      QCOMPARE((toFahrenheit ? form.Edit1 : form.Edit2)->text(), source);
    }

    // The focus moving on gives the button its own description back.
    form.Edit1->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(form.BitBtn1->accessibleDescription(), QString("点击这里进行换算"));
    QCOMPARE(form.Announcer()->Described(), nullptr);
  }

  // Nothing converted, nothing told: an empty source box, a rejected text.
  void NothingIsAnnouncedWithoutAResult_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("errors");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("1-2") << "1-2" << 1;
    QTest::newRow("overflow") << "1e400" << 1;
  }
  void NothingIsAnnouncedWithoutAResult() {
    QFETCH(QString, source);
    QFETCH(int, errors);
    RecordingHandler application;
    TForm1 form(&application);
    QVERIFY(ShowActive(&form));
    form.Edit1->setText(source);
    form.Edit2->setText(QStringLiteral("451"));
    form.BitBtn1->setFocus(Qt::TabFocusReason);
    QSignalSpy told(form.Announcer(), &TAnnouncer::Announced);
    form.BitBtn1->click();
    QCOMPARE(static_cast<int>(application.messages.size()), errors);
    QCOMPARE(told.size(), 0);
    QCOMPARE(form.Announcer()->Notice()->accessibleName(), QString());
    QCOMPARE(form.BitBtn1->accessibleDescription(), QString("点击这里进行换算"));
    QCOMPARE(form.Edit2->text(), QString("451"));
  }

  // A change of direction is told, the focus going where the handlers put it
  // (into the new source box, its text selected) and nowhere else. Each row: the key or click
  // and on which direction, the direction told, the box that gets the focus.
  void ChangeOfDirectionIsAnnounced_data() {
    QTest::addColumn<bool>("fromCelsius");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("announced");
    QTest::newRow("Down on Celsius to Fahrenheit") << true << true << int(Qt::Key_Down) << "华氏 -> 摄氏";
    QTest::newRow("Right on Celsius to Fahrenheit") << true << true << int(Qt::Key_Right) << "华氏 -> 摄氏";
    QTest::newRow("Up on Fahrenheit to Celsius") << false << true << int(Qt::Key_Up) << "摄氏 -> 华氏";
    QTest::newRow("click on Fahrenheit to Celsius") << true << false << 0 << "华氏 -> 摄氏";
  }
  void ChangeOfDirectionIsAnnounced() {
    QFETCH(bool, fromCelsius);
    QFETCH(bool, byKey);
    QFETCH(int, key);
    QFETCH(QString, announced);
    TForm1 form;
    QVERIFY(ShowActive(&form));
    form.Edit1->setText(QStringLiteral("37"));
    form.Edit2->setText(QStringLiteral("98.6"));
    TRadioButton* checked = fromCelsius ? form.RadioButton1 : form.RadioButton2;
    TRadioButton* other = fromCelsius ? form.RadioButton2 : form.RadioButton1;
    TEdit* source = fromCelsius ? form.Edit2 : form.Edit1;
    checked->setChecked(true);
    checked->setFocus(Qt::TabFocusReason);
    QSignalSpy told(form.Announcer(), &TAnnouncer::Announced);
    if (byKey)
      QTest::keyClick(checked, static_cast<Qt::Key>(key));
    else
      QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(other->isChecked());
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.back().at(0).toString(), announced);
    QVERIFY(source->hasFocus());
    QCOMPARE(source->selectedText(), source->text());
    QCOMPARE(form.Edit1->text(), QString("37"));
    QCOMPARE(form.Edit2->text(), QString("98.6"));
    // Told with the focused box alone (its description), not by the
    // notification, which would be heard a second time.
    QCOMPARE(source->accessibleDescription(), announced);
    QCOMPARE(form.Announcer()->Described(), source);
    QCOMPARE(form.Announcer()->Notice()->accessibleName(), QString());
    form.BitBtn1->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(source->accessibleDescription(), QString("输入/显示换算的数值"));
  }

  // Nothing changes, nothing is told: a click on the checked direction.
  void NoChangeOfDirectionIsNotAnnounced() {
    TForm1 form;
    QVERIFY(ShowActive(&form));
    QSignalSpy told(form.Announcer(), &TAnnouncer::Announced);
    QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
    QVERIFY(form.RadioButton1->isChecked());
    QVERIFY(form.RadioButton1->hasFocus());
    QCOMPARE(told.size(), 0);
  }

  // The focus elsewhere (a test pressing the button from the Celsius box):
  // that control carries the result until the focus leaves it.
  void AnnouncementFollowsTheFocus() {
    TForm1 form;
    QVERIFY(ShowActive(&form));
    form.Edit1->setText(QStringLiteral("100"));
    form.Edit1->setFocus(Qt::TabFocusReason);
    form.BitBtn1Click(form.BitBtn1);
    QCOMPARE(form.Edit1->accessibleDescription(), QString("华氏 212"));
    QCOMPARE(form.Announcer()->Described(), form.Edit1);
    form.BitBtn1->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(form.Edit1->accessibleDescription(), QString("输入/显示换算的数值"));
    form.BitBtn1Click(form.BitBtn1);
    QCOMPARE(form.BitBtn1->accessibleDescription(), QString("华氏 212"));
    QCOMPARE(form.Edit1->accessibleDescription(), QString("输入/显示换算的数值"));
  }
};

}  // namespace kalvit

QTEST_MAIN(kalvit::AnnouncerTest)
#include "announcer_test.moc"
