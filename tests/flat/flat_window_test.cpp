// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flat look on the real main window: what TXPMenu takes over at the first
// activation, the glyph, the icon, the group box and the hints.
#include <QEnterEvent>
#include <QLabel>
#include <QtTest>

#include "tests/flat/flat_fixture.h"
#include "window/controls.h"
#include "window/flat/flat_group_box.h"
#include "window/flat/flat_hint.h"
#include "window/flat/flat_look.h"
#include "window/flat/xp_menu.h"
#include "window/flat/xp_style.h"
#include "window/unit_wd.h"

namespace kalvit {

class FlatWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void EditsAndButtonAreTakenOverAtTheFirstActivation() {
    TForm1 form;
    QCOMPARE(form.Edit1->height(), 21);
    QVERIFY(!form.XPMenu1->IsRestyled());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.XPMenu1->IsRestyled());
    QCOMPARE(form.Edit1->geometry().topLeft(), QPoint(46, 5));
    QCOMPARE(form.Edit1->height(), 19);
    QCOMPARE(form.Edit2->geometry().topLeft(), QPoint(46, 31));
    QCOMPARE(form.Edit2->height(), 19);
    QCOMPARE(form.Edit1->style(), form.XPMenu1->Style());
    QCOMPARE(form.Edit2->style(), form.XPMenu1->Style());
    QCOMPARE(form.BitBtn1->style(), form.XPMenu1->Style());
    QVERIFY(form.RadioButton1->style() != form.XPMenu1->Style());
    QVERIFY(form.RadioButton2->style() != form.XPMenu1->Style());
    QVERIFY(form.FlatGroupBox1->style() != form.XPMenu1->Style());
    QVERIFY(form.Label1->style() != form.XPMenu1->Style());
    // widening keeps the restyled height
    const int before = form.Edit1->width();
    form.resize(form.width() + 100, form.height());
    QTRY_COMPARE(form.Edit1->width(), before + 100);
    QCOMPARE(form.Edit1->height(), 19);
  }

  void ButtonShowsTheDimmedGlyphBesideItsCaption() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QImage image = form.BitBtn1->grab().toImage();
    const int text = form.BitBtn1->fontMetrics().size(Qt::TextShowMnemonic, form.BitBtn1->text()).width();
    const QPoint glyph((68 - (16 + 4 + text)) / 2, (25 - 16) / 2);
    QCOMPARE(image.pixelColor(glyph + QPoint(2, 4)).name(), QString("#b66974"));   // tail, dimmed
    QCOMPARE(image.pixelColor(glyph + QPoint(13, 8)).name(), QString("#b66974"));  // tip, dimmed
  }

  void WindowIconAndFont() {
    TForm1 form;
    QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 32)));
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.font().families(), FormFontFamilies());
    // the captions fit: labels end before the edits start
    QVERIFY(form.Label1->geometry().right() < form.Edit1->x());
    QVERIFY(form.Label2->geometry().right() < form.Edit2->x());
  }

  void GroupBoxIsFlat() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.FlatGroupBox1->ColorBorder().name(), QString("#a09683"));
    const QImage image = form.FlatGroupBox1->grab().toImage();
    QCOMPARE(image.pixelColor(0, image.height() - 1).name(), QString("#a09683"));
    QCOMPARE(image.pixelColor(image.width() - 1, 30).name(), QString("#a09683"));
    QCOMPARE(form.FlatGroupBox1->title(), QString("转换方式(&F)"));
  }

  // The window's own hint, on a clock driven by hand: 500 ms to show, 25 ms
  // when moving on from a showing hint, 5000 ms to go.
  void HintsOfTheWindow() {
    ManualClock clock;  // outlives the form, whose hint holds its timers
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.FlatHint1->UseTimers(clock.Factory());
    form.FlatHint1->SetPointerSource([] { return QPoint(500, 300); });
    Enter(form.BitBtn1);
    clock.Advance(TFlatHint::kHintPause - 1);
    QVERIFY(!form.FlatHint1->IsHintShowing());
    clock.Advance(1);
    QVERIFY(form.FlatHint1->IsHintShowing());
    QCOMPARE(form.FlatHint1->HintWindow()->Text(), QString("点击这里进行换算"));
    QVERIFY(form.isActiveWindow());
    Leave(form.BitBtn1);
    QVERIFY(!form.FlatHint1->IsHintShowing());

    Enter(form.RadioButton2);  // straight on from a showing hint
    clock.Advance(TFlatHint::kHintShortPause - 1);
    QVERIFY(!form.FlatHint1->IsHintShowing());
    clock.Advance(1);
    QVERIFY(form.FlatHint1->IsHintShowing());
    QCOMPARE(form.FlatHint1->HintWindow()->Text(), QString("将华氏度换算成摄氏度"));
    clock.Advance(TFlatHint::kHintHidePause - 1);
    QVERIFY(form.FlatHint1->IsHintShowing());
    clock.Advance(1);
    QVERIFY(!form.FlatHint1->IsHintShowing());

    Leave(form.RadioButton2);  // onto the group box, which has its own hint
    clock.Advance(TFlatHint::kHintPause);
    QVERIFY(form.FlatHint1->IsHintShowing());
    QCOMPARE(form.FlatHint1->HintWindow()->Text(), QString("选择换算的方式"));
    QTest::keyClick(form.Edit1, Qt::Key_5);
    QVERIFY(!form.FlatHint1->IsHintShowing());
  }

  // Over a label the hint machinery has nothing pending, so no hint can
  // follow; over the button, just before, it had the button's hint pending.
  void LabelsShowNoHint() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Enter(form.BitBtn1);
    QCOMPARE(form.FlatHint1->HintControl(), form.BitBtn1);
    Leave(form.BitBtn1);
    Enter(form.Label1);
    QCOMPARE(form.FlatHint1->HintControl(), nullptr);
    QVERIFY(!form.FlatHint1->IsHintShowing());
  }
};

}  // namespace kalvit

QTEST_MAIN(kalvit::FlatWindowTest)
#include "flat_window_test.moc"
