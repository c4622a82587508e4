// Widget tests of the main window: layout, texts, hints, the key filter, the
// direction handlers, the convert action, keyboard navigation, accelerators,
// resizing and the decimal separator. Run on the offscreen platform and on a
// real X server.
#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QInputMethodEvent>
#include <QWindow>
#include <QtTest>
#include <climits>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>

#include "core/conversion.h"
#endif

#include "form_fixture.h"
#include "window/flat/flat_group_box.h"
#include "window/flat/xp_menu.h"

class FormTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  RecordingHandler errors_;

  TForm1& F() { return *form_; }
  QWidget* Focused() { return QApplication::focusWidget(); }

 private slots:
  void init() {
    errors_.messages.clear();
    form_ = std::make_unique<TForm1>(&errors_);
  }
  void cleanup() { form_.reset(); }

  // ------------------------------------------------------------ loading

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
    QTest::newRow("Edit1") << "Edit1" << "输入/显示换算的数值" << "摄氏";
    QTest::newRow("Edit2") << "Edit2" << "输入/显示换算的数值" << "华氏";
    QTest::newRow("FlatGroupBox1") << "FlatGroupBox1" << "选择换算的方式" << "转换方式";
    QTest::newRow("RadioButton1") << "RadioButton1" << "将摄氏度换算成华氏度" << "";
    QTest::newRow("RadioButton2") << "RadioButton2" << "将华氏度换算成摄氏度" << "";
    QTest::newRow("BitBtn1") << "BitBtn1" << "点击这里进行换算" << "换算";
    QTest::newRow("Label1 has none") << "Label1" << "" << "";
    QTest::newRow("Label2 has none") << "Label2" << "" << "";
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

  // ------------------------------------------------------------ resizing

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

  // ------------------------------------------------------------ key filter

  void KeyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");  // the box held "12", caret at the end
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("digit 0") << int(Qt::Key_0) << none << "0" << "120";
    QTest::newRow("digit 9") << int(Qt::Key_9) << none << "9" << "129";
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << "12-";
    QTest::newRow("full stop") << int(Qt::Key_Period) << none << "." << "12.";
    QTest::newRow("backspace (8)") << int(Qt::Key_Backspace) << none << "\b" << "1";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << "12";
    QTest::newRow("capital E") << int(Qt::Key_E) << shift << "E" << "12";
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << "12";
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << "12";
    QTest::newRow("plus") << int(Qt::Key_Plus) << shift << "+" << "12";
    QTest::newRow("slash, just below 0") << int(Qt::Key_Slash) << none << "/" << "12";
    QTest::newRow("colon, just above 9") << int(Qt::Key_Colon) << shift << ":" << "12";
    QTest::newRow("Ctrl+A (U+0001)") << int(Qt::Key_A) << ctrl << "\x01" << "12";
    QTest::newRow("Ctrl+V (U+0016)") << int(Qt::Key_V) << ctrl << "\x16" << "12";
    QTest::newRow("Ctrl+X (U+0018)") << int(Qt::Key_X) << ctrl << "\x18" << "12";
    QTest::newRow("Ctrl+Z (U+001A)") << int(Qt::Key_Z) << ctrl << "\x1a" << "12";
    QTest::newRow("Enter (U+000D)") << int(Qt::Key_Return) << none << "\r" << "12";
    QTest::newRow("Escape (U+001B)") << int(Qt::Key_Escape) << none << "\x1b" << "12";
    QTest::newRow("Ctrl+Backspace (U+007F on Windows)") << int(Qt::Key_Backspace) << ctrl << "\b" << "12";
    QTest::newRow("e acute") << int(Qt::Key_Eacute) << none << "é" << "12";
    QTest::newRow("full-width 5") << int(Qt::Key_unknown) << none << "５" << "12";
  }
  void KeyFilter() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QApplication::clipboard()->setText("77");
    for (TEdit* edit : {F().Edit1, F().Edit2}) {
      QVERIFY(ShowActive(&F()));
      edit->setFocus(Qt::MouseFocusReason);
      edit->setText("12");
      edit->end(false);
      SendKey(&F(), Qt::Key(key), Qt::KeyboardModifiers(modifiers), text);
      QCOMPARE(edit->text(), after);
      QCOMPARE(Focused(), edit);
    }
    QVERIFY(errors_.messages.empty());
  }

  void CtrlCandCtrlXCopyNothing() {
    QVERIFY(ShowActive(&F()));
    QApplication::clipboard()->setText("77");
    F().Edit1->setText("12");
    F().Edit1->selectAll();
    SendKey(&F(), Qt::Key_C, Qt::ControlModifier, "\x03");
    SendKey(&F(), Qt::Key_X, Qt::ControlModifier, "\x18");
    QCOMPARE(QApplication::clipboard()->text(), QString("77"));
    QCOMPARE(F().Edit1->WholeText(), QString("12"));
  }

  void ShiftInsertPastesUnfiltered() {
    QVERIFY(ShowActive(&F()));
    QApplication::clipboard()->setText("1,5 abc");
    F().Edit1->setFocus(Qt::TabFocusReason);  // "0" selected: the paste replaces it
    SendKey(&F(), Qt::Key_Insert, Qt::ShiftModifier, QString());
    QCOMPARE(F().Edit1->WholeText(), QString("1,5 abc"));
  }

  // The box's own context menu (not Qt's standard one): its Paste inserts
  // the clipboard unfiltered.
  void ContextMenuPasteIsUnfiltered() {
    QApplication::clipboard()->setText("x-y");
    F().Edit2->setText("");
    QMenu* menu = OpenContextMenu(F().Edit2);
    QVERIFY(menu);
    auto* paste = menu->findChild<QAction*>("edit-paste");
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(F().Edit2->WholeText(), QString("x-y"));
  }

  // The box finds its menu's edit actions by what they are, whether or not
  // the menu shows their keys.
  void ContextMenuEditActionsAreRecognised_data() {
    QTest::addColumn<bool>("keysShown");
    QTest::newRow("keys shown") << true;
    QTest::newRow("keys not shown") << false;
  }
  void ContextMenuEditActionsAreRecognised() {
    QFETCH(bool, keysShown);
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, !keysShown);
    F().Edit1->setText("12");
    F().Edit1->selectAll();
    QMenu* menu = OpenContextMenu(F().Edit1);
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false);
    QVERIFY(menu);
    const std::pair<const char*, const char*> expected[] = {
        {"edit-undo", "Undo"}, {"edit-redo", "Redo"}, {"edit-cut", "Cut"},
        {"edit-copy", "Copy"}, {"edit-paste", "Paste"}};
    for (const auto& [name, label] : expected) {
      auto* action = menu->findChild<QAction*>(name);
      QVERIFY2(action, name);
      QVERIFY2(action->text().remove(u'&').startsWith(label), qPrintable(action->text()));
      QCOMPARE(action->text().contains(u'\t'), keysShown);
    }
    menu->close();
  }

  void DeleteKeyEdits() {
    QVERIFY(ShowActive(&F()));
    F().Edit1->setFocus(Qt::MouseFocusReason);
    F().Edit1->setText("123");
    F().Edit1->setCursorPosition(0);
    SendKey(&F(), Qt::Key_Delete, Qt::NoModifier, "\x7f");  // X11 sends U+007F with Delete
    QCOMPARE(F().Edit1->WholeText(), QString("23"));
  }

  void MinusAndStopAnywhereAnyNumberOfTimes() {
    QVERIFY(ShowActive(&F()));
    F().Edit1->setFocus(Qt::TabFocusReason);
    for (QString ch : {"-", "-", ".", "1", ".", "-"}) SendKey(&F(), Qt::Key_unknown, Qt::NoModifier, ch);
    QCOMPARE(F().Edit1->WholeText(), QString("--.1.-"));
  }

  void InputMethodTextIsFiltered() {
    QVERIFY(ShowActive(&F()));
    F().Edit2->setFocus(Qt::TabFocusReason);
    QInputMethodEvent composed(QString(), {});
    composed.setCommitString("5a,三.-");
    QApplication::sendEvent(F().Edit2, &composed);
    QCOMPARE(F().Edit2->WholeText(), QString("5.-"));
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

  void NoLengthLimit() {
    QCOMPARE(F().Edit1->maxLength(), INT_MAX);
    const QString longText(100000, u'9');
    QApplication::clipboard()->setText(longText);
    F().Edit1->setText("");
    F().Edit1->paste();
    QCOMPARE(F().Edit1->WholeText().size(), longText.size());
  }

  void ShowResultLeavesCaretAtStart() {
    F().Edit2->setFocus(Qt::TabFocusReason);
    F().Edit2->setText("555");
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

  // ------------------------------------------------------------ conversion

  void Convert_data() {
    QTest::addColumn<bool>("toFahrenheit");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("37 C") << true << "37" << "98.6";
    QTest::newRow("100 C") << true << "100" << "212";
    QTest::newRow("-40 C") << true << "-40" << "-40";
    QTest::newRow("0 C (start-up)") << true << "0" << "32";
    QTest::newRow("-273.15 C") << true << "-273.15" << "-459.67";
    QTest::newRow("98.6 F") << false << "98.6" << "37";
    QTest::newRow("212 F") << false << "212" << "100";
    QTest::newRow("32 F") << false << "32" << "0";
    QTest::newRow("1 F") << false << "1" << "-17.2222222222222";
    QTest::newRow("lone full stop reads as 0") << true << "." << "32";
    QTest::newRow("5. reads as 5") << true << "5." << "41";
    QTest::newRow("1e3") << true << "1e3" << "1832";
    QTest::newRow("blank before and after 12") << true << " 12 " << "53.6";
    QTest::newRow("90.4 F: 16th digit rounds up") << false << "90.4" << "32.4444444444445";
    QTest::newRow("largest C that converts") << true << "9.98718408256842e307" << "1.79769313486232E308";
    QTest::newRow("1e-400 as 0") << true << "1e-400" << "32";
  }

  void Rejected_data() {
    QTest::addColumn<bool>("toFahrenheit");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    const QString bad = "'%1' is not a valid floating point value";
    QTest::newRow("1-2") << true << "1-2" << bad.arg("1-2");
    QTest::newRow("1,5 while the separator is .") << true << "1,5" << bad.arg("1,5");
    QTest::newRow("a single blank") << false << " " << bad.arg(" ");
    QTest::newRow("--5") << false << "--5" << bad.arg("--5");
    QTest::newRow("1e5000: exponent over 4999") << true << "1e5000" << bad.arg("1e5000");
    QTest::newRow("Chinese text pasted") << true << "三十七" << bad.arg("三十七");
    QTest::newRow("1e309 overflows the double") << true << "1e309" << "Floating point overflow";
    QTest::newRow("next double above the last C that converts") << true << "9.987184082568422e307"
                                                                 << "Floating point overflow";
    QTest::newRow("1e0500 F") << false << "1e0500" << "Floating point overflow";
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
    QCOMPARE(errors_.messages.size(), 1u);
    QCOMPARE(QString::fromStdString(errors_.messages[0]), message);
    QCOMPARE(to->text(), QString("kept"));
    QCOMPARE(from->text(), source);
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
  void Convert() {
    QFETCH(bool, toFahrenheit);
    QFETCH(QString, source);
    QFETCH(QString, target);
    TEdit* from = toFahrenheit ? F().Edit1 : F().Edit2;
    TEdit* to = toFahrenheit ? F().Edit2 : F().Edit1;
    (toFahrenheit ? F().RadioButton1 : F().RadioButton2)->setChecked(true);
    from->setText(source);
    to->setText("typed by the user");
    F().BitBtn1->click();
    QCOMPARE(to->text(), target);
    QCOMPARE(from->text(), source);  // the source is never rewritten
    QVERIFY(errors_.messages.empty());
  }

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
    F().Edit2->setFocus();
    F().BitBtn1->click();
    QCOMPARE(Focused(), F().Edit2);
  }

  // ------------------------------------------------------------ direction

  void ClickOnUncheckedRadioMovesFocusToItsBox() {
    QVERIFY(ShowActive(&F()));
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
    QCOMPARE(Focused(), F().Edit2);
  }

  // ------------------------------------------------------------ keyboard

  void FirstActivationFocusesEdit1WithTextSelected() {
    QVERIFY(ShowActive(&F()));
    QCOMPARE(Focused(), F().Edit1);
    QCOMPARE(F().Edit1->selectedText(), QString("0"));
  }

  void TabCyclesThroughTheCheckedRadioOnly() {
    QVERIFY(ShowActive(&F()));
    const QList<QWidget*> forward{F().Edit2, F().RadioButton1, F().BitBtn1, F().Edit1};
    for (QWidget* expected : forward) {
      SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
      QCOMPARE(Focused(), expected);
    }
    const QList<QWidget*> backward{F().BitBtn1, F().RadioButton1, F().Edit2, F().Edit1};
    for (QWidget* expected : backward) {
      SendKey(&F(), Qt::Key_Backtab, Qt::ShiftModifier, QString());
      QCOMPARE(Focused(), expected);
    }
    F().RadioButton2->setChecked(true);
    F().Edit2->setFocus();
    SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(Focused(), F().RadioButton2);
  }

  void TabSelectsTheWholeBox() {
    QVERIFY(ShowActive(&F()));
    F().Edit2->setText("451");
    SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(F().Edit2->selectedText(), QString("451"));
  }

  void MouseClickPlacesTheCaret() {
    QVERIFY(ShowActive(&F()));
    F().Edit2->setText("451");
    QTest::mouseClick(F().Edit2, Qt::LeftButton, {}, QPoint(F().Edit2->width() - 5, 8));
    QCOMPARE(Focused(), F().Edit2);
    QVERIFY(!F().Edit2->hasSelectedText());
  }

  void ArrowKeysOnTheButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("lands");
    QTest::newRow("Up to the group box") << int(Qt::Key_Up) << "FlatGroupBox1";
    QTest::newRow("Left to the group box") << int(Qt::Key_Left) << "FlatGroupBox1";
    QTest::newRow("Down wraps to Edit1") << int(Qt::Key_Down) << "Edit1";
    QTest::newRow("Right wraps to Edit1") << int(Qt::Key_Right) << "Edit1";
  }
  void ArrowKeysOnTheButton() {
    QFETCH(int, key);
    QFETCH(QString, lands);
    QVERIFY(ShowActive(&F()));
    F().BitBtn1->setFocus();
    SendKey(&F(), Qt::Key(key), Qt::NoModifier, QString());
    QCOMPARE(Focused()->objectName(), lands);
    QCOMPARE(F().Edit2->WholeText(), QString());  // never converts
  }

  void ArrowKeysOnTheGroupBox() {
    QVERIFY(ShowActive(&F()));
    F().BitBtn1->setFocus();
    SendKey(&F(), Qt::Key_Up, Qt::NoModifier, QString());
    QCOMPARE(Focused(), F().FlatGroupBox1);
    SendKey(&F(), Qt::Key_Left, Qt::NoModifier, QString());
    QCOMPARE(Focused(), F().Edit2);
    SendKey(&F(), Qt::Key_Down, Qt::NoModifier, QString());  // Edit2 keeps Down as a caret move
    QCOMPARE(Focused(), F().Edit2);
    F().BitBtn1->setFocus();
    SendKey(&F(), Qt::Key_Left, Qt::NoModifier, QString());
    QCOMPARE(Focused(), F().FlatGroupBox1);
    SendKey(&F(), Qt::Key_Right, Qt::NoModifier, QString());
    QCOMPARE(Focused(), F().BitBtn1);
    // From the group box Tab goes on to the checked radio button, Shift+Tab back to Edit2.
    SendKey(&F(), Qt::Key_Up, Qt::NoModifier, QString());
    SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(Focused(), F().RadioButton1);
    F().BitBtn1->setFocus();
    SendKey(&F(), Qt::Key_Up, Qt::NoModifier, QString());
    SendKey(&F(), Qt::Key_Backtab, Qt::ShiftModifier, QString());
    QCOMPARE(Focused(), F().Edit2);
    // Space and Enter on the group box do nothing.
    F().BitBtn1->setFocus();
    SendKey(&F(), Qt::Key_Up, Qt::NoModifier, QString());
    SendKey(&F(), Qt::Key_Space, Qt::NoModifier, " ");
    SendKey(&F(), Qt::Key_Return, Qt::NoModifier, "\r");
    QCOMPARE(Focused(), F().FlatGroupBox1);
    QCOMPARE(F().Edit2->WholeText(), QString());
    QVERIFY(F().RadioButton1->isChecked());
  }

  void EnterAndSpaceConvertOnlyOnTheButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r";
    QTest::newRow("Space") << int(Qt::Key_Space) << " ";
  }
  void EnterAndSpaceConvertOnlyOnTheButton() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QVERIFY(ShowActive(&F()));
    for (QWidget* w : QList<QWidget*>{F().Edit1, F().Edit2, F().RadioButton1}) {
      w->setFocus();
      SendKey(&F(), Qt::Key(key), Qt::NoModifier, text);
      QCOMPARE(F().Edit2->WholeText(), QString());
    }
    F().BitBtn1->setFocus();
    SendKey(&F(), Qt::Key(key), Qt::NoModifier, text);
    QCOMPARE(F().Edit2->WholeText(), QString("32"));
    QCOMPARE(Focused(), F().BitBtn1);
  }

  void EscapeDoesNothing() {
    QVERIFY(ShowActive(&F()));
    F().BitBtn1->setFocus();
    SendKey(&F(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QVERIFY(F().isVisible());
    QCOMPARE(Focused(), F().BitBtn1);
  }

  void Accelerators_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lands");
    const int alt = Qt::AltModifier, none = Qt::NoModifier;
    QTest::newRow("Alt+C from Edit2") << "Edit2" << int(Qt::Key_C) << alt << "c" << "Edit1";
    QTest::newRow("Alt+C from the button: no conversion") << "BitBtn1" << int(Qt::Key_C) << alt << "c" << "Edit1";
    QTest::newRow("Alt+F from Edit1") << "Edit1" << int(Qt::Key_F) << alt << "f" << "Edit2";
    QTest::newRow("Alt+F from the button, not the group box") << "BitBtn1" << int(Qt::Key_F) << alt << "f" << "Edit2";
    QTest::newRow("Alt+Shift+F") << "RadioButton1" << int(Qt::Key_F) << (alt | int(Qt::ShiftModifier)) << "F" << "Edit2";
    QTest::newRow("plain C on the button") << "BitBtn1" << int(Qt::Key_C) << none << "c" << "Edit1";
    QTest::newRow("plain F on the radio") << "RadioButton1" << int(Qt::Key_F) << none << "f" << "Edit2";
    QTest::newRow("plain C on the group box") << "FlatGroupBox1" << int(Qt::Key_C) << none << "c" << "Edit1";
    QTest::newRow("plain c in Edit2 is typed (and filtered)") << "Edit2" << int(Qt::Key_C) << none << "c" << "Edit2";
    QTest::newRow("Alt+X matches nothing") << "BitBtn1" << int(Qt::Key_X) << alt << "x" << "BitBtn1";
    QTest::newRow("plain X matches nothing") << "BitBtn1" << int(Qt::Key_X) << none << "x" << "BitBtn1";
  }
  void Accelerators() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, lands);
    QVERIFY(ShowActive(&F()));
    F().Edit1->setText("37");
    F().Edit2->setText("12");
    F().findChild<QWidget*>(from)->setFocus();
    SendKey(&F(), Qt::Key(key), Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(Focused()->objectName(), lands);
    if (auto* edit = qobject_cast<TEdit*>(Focused()); edit && from != lands)
      QCOMPARE(edit->selectedText(), edit->text());
    QCOMPARE(F().Edit1->WholeText(), QString("37"));
    QCOMPARE(F().Edit2->WholeText(), QString("12"));  // Alt+C never converts
  }

  void AcceleratorOnTheFocusedBoxChangesNothing() {
    QVERIFY(ShowActive(&F()));
    F().Edit1->setText("37");
    F().Edit1->setFocus(Qt::MouseFocusReason);
    F().Edit1->setCursorPosition(1);
    SendKey(&F(), Qt::Key_C, Qt::AltModifier, "c");
    QCOMPARE(Focused(), F().Edit1);
    QVERIFY(!F().Edit1->hasSelectedText());
    QCOMPARE(F().Edit1->cursorPosition(), 1);
  }

  void ReactivationKeepsTheSelection() {
    QVERIFY(ShowActive(&F()));
    F().Edit1->setText("12345");
    F().Edit1->setFocus(Qt::MouseFocusReason);
    F().Edit1->setCursorPosition(2);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    F().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&F()));
    QCOMPARE(Focused(), F().Edit1);
    QVERIFY(!F().Edit1->hasSelectedText());
    QCOMPARE(F().Edit1->cursorPosition(), 2);
  }

  // ------------------------------------------------------------ locale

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

 private:
  void TellSettingsChanged() {
    ::SendMessageW(reinterpret_cast<HWND>(F().winId()), WM_SETTINGCHANGE, 0,
                   reinterpret_cast<LPARAM>(L"intl"));
  }
#endif
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  FormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "form_test.moc"
