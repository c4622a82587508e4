// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Widget tests of the main window's layout: what loading sets up, texts and
// hints, the designed places and sizes, resizing and scroll bars, a scaled
// screen. Run on the offscreen platform, scaled, and on a real X server.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

#include "form_fixture.h"
#include "window/flat/flat_group_box.h"
#include "window/flat/xp_menu.h"

namespace kalvit {

class FormGeometryTest : public FormTest {
  Q_OBJECT

 private slots:
  void LoadingRunsNoHandler() {
    // RadioButton1 is checked while loading; its handler would have moved the focus.
    QCOMPARE(F().focusWidget(), nullptr);
    QCOMPARE(F().BoundEventCount(), 5);
  }

  void InitialState() {
    QCOMPARE(F().Edit1->WholeText(), QString("0"));
    QCOMPARE(F().Edit2->WholeText(), QString());
    QVERIFY(F().RadioButton1->isChecked());
    QVERIFY(!F().RadioButton2->isChecked());
  }

  void Texts() {
    QCOMPARE(F().windowTitle(), QString("华氏与摄氏换算 V1.0"));
    QCOMPARE(F().Label1->text(), QString("摄氏(&C):"));
    QCOMPARE(F().Label2->text(), QString("华氏(&F):"));
    QCOMPARE(F().FlatGroupBox1->title(), QString("转换方式(&F)"));
    QCOMPARE(F().RadioButton1->text(), QString("摄氏 -> 华氏"));
    QCOMPARE(F().RadioButton2->text(), QString("华氏 -> 摄氏"));
    QCOMPARE(F().BitBtn1->text(), QString("换算(&C)"));
    QCOMPARE(F().Label1->buddy(), F().Edit1);
    QCOMPARE(F().Label2->buddy(), F().Edit2);
  }

  void HintsAndAccessibleTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("Edit1") << "Edit1"
                           << "输入/显示换算的数值"
                           << "摄氏";
    QTest::newRow("Edit2") << "Edit2"
                           << "输入/显示换算的数值"
                           << "华氏";
    QTest::newRow("FlatGroupBox1") << "FlatGroupBox1"
                                   << "选择换算的方式"
                                   << "转换方式";
    QTest::newRow("RadioButton1") << "RadioButton1"
                                  << "将摄氏度换算成华氏度"
                                  << "";
    QTest::newRow("RadioButton2") << "RadioButton2"
                                  << "将华氏度换算成摄氏度"
                                  << "";
    QTest::newRow("BitBtn1") << "BitBtn1"
                             << "点击这里进行换算"
                             << "换算";
    QTest::newRow("Label1 has none") << "Label1"
                                     << ""
                                     << "";
    QTest::newRow("Label2 has none") << "Label2"
                                     << ""
                                     << "";
  }

  void HintsAndAccessibleTexts() {
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(QString, accessibleName);
    auto* widget = F().findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), hint);
    QCOMPARE(widget->accessibleDescription(), hint);
    QCOMPARE(widget->accessibleName(), accessibleName);
    QVERIFY(F().toolTip().isEmpty());
  }

  void Geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    QTest::newRow("Edit1") << "Edit1" << QRect(46, 5, 146, 21);
    QTest::newRow("Edit2") << "Edit2" << QRect(46, 31, 146, 21);
    QTest::newRow("FlatGroupBox1") << "FlatGroupBox1" << QRect(11, 59, 97, 57);
    QTest::newRow("RadioButton1") << "RadioButton1" << QRect(7, 16, 86, 17);
    QTest::newRow("RadioButton2") << "RadioButton2" << QRect(7, 35, 86, 17);
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(120, 76, 68, 25);
  }

  void Geometry() {
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QVERIFY(ShowActive(&F()));
    auto* widget = F().findChild<QWidget*>(name);
    QCOMPARE(widget->pos(), designed.topLeft());
    QCOMPARE(widget->width(), designed.width());
    // Shown and active, the window has had its first activation, at which
    // the restyled edits lose their sunken border: 21 -> 19.
    QVERIFY(F().XPMenu1->IsRestyled());
    const bool restyledEdit = qobject_cast<TEdit*>(widget) != nullptr;
    QCOMPARE(widget->height(), restyledEdit ? 19 : designed.height());
  }

  void LabelsSitAtTheirDesignedPlaces() {
    QCOMPARE(F().Label1->pos(), QPoint(4, 8));
    QCOMPARE(F().Label2->pos(), QPoint(3, 34));
    QVERIFY(!F().Label1->text().isEmpty());
  }

  // Every control has the window's font, and follows it when it changes: the
  // client area is made with that font but does not keep a font of its own.
  void ControlsFollowTheWindowsFont() {
    const QFont formFont = F().font();
    for (const QWidget* control : F().ClientArea()->findChildren<QWidget*>()) QCOMPARE(control->font(), formFont);
    QVERIFY(!F().ClientArea()->testAttribute(Qt::WA_SetFont));
    QFont larger = formFont;
    larger.setPixelSize(formFont.pixelSize() + 3);
    F().setFont(larger);
    QCOMPARE(F().Edit1->font().pixelSize(), larger.pixelSize());
    QCOMPARE(F().Label2->font().pixelSize(), larger.pixelSize());
    F().setFont(formFont);
  }

  // AutoSize labels take their captions' size by the time the window shows;
  // the caption is measured when the window is first exposed.
  void LabelsFitTheirCaptionsOnceShown() {
    QVERIFY(ShowActive(&F()));
    for (const QLabel* label : {F().Label1, F().Label2}) QCOMPARE(label->size(), label->sizeHint());
  }

  void Window() {
    QCOMPARE(F().size(), QSize(195, 123));
    QCOMPARE(F().pos(), QPoint(349, 236));
    QVERIFY(!(F().windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(F().windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(F().windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!F().BitBtn1->isDefault());
    QVERIFY(!F().BitBtn1->autoDefault());
    QVERIFY(!F().BitBtn1->icon().isNull());
  }

  void WideningStretchesOnlyTheBoxes() {
    QVERIFY(ShowActive(&F()));
    QList<QRect> before;
    const auto children = F().ClientArea()->findChildren<QWidget*>();
    for (QWidget* w : children) before.append(w->geometry());
    F().resize(295, 123);
    QTRY_COMPARE(F().Edit1->width(), 246);
    for (qsizetype i = 0; i < children.size(); ++i) {
      QRect expected = before[i];
      if (qobject_cast<TEdit*>(children[i])) expected.setWidth(expected.width() + 100);
      QCOMPARE(children[i]->geometry(), expected);
    }
    F().resize(150, 123);  // right gap stays 3: 150 - 46 - 3
    QTRY_COMPARE(F().Edit2->width(), 101);
  }

  void NoMinimumSizeOfOurOwn() {
    QVERIFY(ShowActive(&F()));
    QCOMPARE(F().minimumSize(), QSize(0, 0));
    F().resize(40, 30);
    QTRY_COMPARE(F().size(), QSize(40, 30));
  }

  void ScrollBarsBelowTheComponentsExtent_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("designed 195x123") << QSize(195, 123) << false << false;
    QTest::newRow("exactly 188x116") << QSize(188, 116) << false << false;
    QTest::newRow("187 wide") << QSize(187, 140) << true << false;
    QTest::newRow("115 high") << QSize(220, 115) << false << true;
    QTest::newRow("both") << QSize(150, 90) << true << true;
  }

  void ScrollBarsBelowTheComponentsExtent() {
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QVERIFY(ShowActive(&F()));
    F().resize(client);
    auto* scroll = F().findChild<QScrollArea*>("ClientScroll");
    QTRY_COMPARE(scroll->horizontalScrollBar()->isVisible(), horizontal);
    QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), vertical);
  }

  void ScaledWindow() {
    // Positions and sizes are device-independent: on a denser screen the whole
    // window grows with its contents, so nothing is cut off.
    QVERIFY(ShowActive(&F()));
    const qreal ratio = F().windowHandle()->devicePixelRatio();
    QCOMPARE(F().size(), QSize(195, 123));
    QCOMPARE(F().BitBtn1->geometry(), QRect(120, 76, 68, 25));
    const QImage picture = F().grab().toImage();
    QCOMPARE(picture.size(), (QSizeF(195, 123) * ratio).toSize());
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) QCOMPARE(ratio, qgetenv("QT_SCALE_FACTOR").toDouble());
  }
};

}  // namespace kalvit

int main(int argc, char** argv) { return kalvit::RunFormTest<kalvit::FormGeometryTest>(argc, argv); }

#include "form_geometry_test.moc"
