// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Widget tests of the main window's keyboard: the key filter and the editing
// keys of the number boxes, focus moves by Tab and arrows, Enter and Space,
// accelerators, reactivation. Run on the offscreen platform and on a real X
// server.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>
#include <climits>

#include "form_fixture.h"
#include "window/flat/flat_group_box.h"

namespace kalvit {

// Sends synthetic keys, input method text and one mouse click to a new form per test function and
// data row, then checks the boxes' text, their selection and where the focus went. SendKey
// delivers to the form's own focus widget while Focused() reads the application's, so tests that
// check focus call ShowActive first. That first activation also puts the focus in Edit1 with its
// "0" selected, which several tests use as their starting point. Table tests keep their rows in a
// function ending in _data, and the function of the same name without that ending runs once per
// row.
class FormKeysTest : public FormTest {
  Q_OBJECT

 private slots:
  // Keys and modifiers travel as int because a column's type must match the type QFETCH names;
  // KeyFilter casts them back to the Qt types. A row whose "after" is still "12" is a key that
  // must change nothing.
  void KeyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");  // the box held "12", caret at the end
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("digit 0") << int(Qt::Key_0) << none << "0"
                             << "120";
    QTest::newRow("digit 9") << int(Qt::Key_9) << none << "9"
                             << "129";
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-"
                           << "12-";
    QTest::newRow("full stop") << int(Qt::Key_Period) << none << "."
                               << "12.";
    // With the caret at the end, the last character goes: "12" becomes "1".
    QTest::newRow("backspace (8)") << int(Qt::Key_Backspace) << none << "\b"
                                   << "1";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a"
                            << "12";
    QTest::newRow("capital E") << int(Qt::Key_E) << shift << "E"
                               << "12";
    QTest::newRow("space") << int(Qt::Key_Space) << none << " "
                           << "12";
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << ","
                           << "12";
    QTest::newRow("plus") << int(Qt::Key_Plus) << shift << "+"
                          << "12";
    // U+002F lies between the accepted full stop (U+002E) and 0 (U+0030), so a range test that
    // starts one too low shows up here.
    QTest::newRow("slash, just below 0") << int(Qt::Key_Slash) << none << "/"
                                         << "12";
    // U+003A directly follows 9 (U+0039), the matching check at the upper end of the digits.
    QTest::newRow("colon, just above 9") << int(Qt::Key_Colon) << shift << ":"
                                         << "12";
    QTest::newRow("Ctrl+A (U+0001)") << int(Qt::Key_A) << ctrl << "\x01"
                                     << "12";
    // KeyFilter puts "77" on the clipboard, so a paste that got through would leave "1277".
    QTest::newRow("Ctrl+V (U+0016)") << int(Qt::Key_V) << ctrl << "\x16"
                                     << "12";
    QTest::newRow("Ctrl+X (U+0018)") << int(Qt::Key_X) << ctrl << "\x18"
                                     << "12";
    QTest::newRow("Ctrl+Z (U+001A)") << int(Qt::Key_Z) << ctrl << "\x1a"
                                     << "12";
    QTest::newRow("Enter (U+000D)") << int(Qt::Key_Return) << none << "\r"
                                    << "12";
    QTest::newRow("Escape (U+001B)") << int(Qt::Key_Escape) << none << "\x1b"
                                     << "12";
    // Carries the same "\b" as the plain Backspace row, so the different result, "12" instead of
    // "1", rests on the Ctrl modifier alone.
    QTest::newRow("Ctrl+Backspace (U+007F on Windows)") << int(Qt::Key_Backspace) << ctrl << "\b"
                                                        << "12";
    QTest::newRow("e acute") << int(Qt::Key_Eacute) << none << "é"
                             << "12";
    // U+FF15 counts as a digit in Unicode, so a filter asking for any Unicode digit instead of 0
    // to 9 would let it in. It has no key code of its own here; only the text identifies it.
    QTest::newRow("full-width 5") << int(Qt::Key_unknown) << none << "５"
                                  << "12";
  }

  // Runs the row against both boxes of the same form, since each must filter alike. The text is
  // set anew for each box, so nothing carries over from the first pass.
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
      // Puts the caret behind "12" without selecting, so an accepted character is appended ("120")
      // and does not replace the text.
      edit->end(false);
      SendKey(&F(), Qt::Key(key), Qt::KeyboardModifiers(modifiers), text);
      QCOMPARE(edit->text(), after);
      // Enter, Escape and the rejected characters must not move the focus out of the box either.
      QCOMPARE(Focused(), edit);
    }
    QVERIFY(errors_.messages.empty());
  }

  // The clipboard starts with "77" and the box with "12" selected, so a copy would show as "12" on
  // the clipboard and a cut as an emptied box. The keys reach Edit1 because the first activation
  // focused it.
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

  // Shift+Insert arrives with empty text, so there is no character to judge, and the pasted comma,
  // space and letters all stay.
  void ShiftInsertPastesUnfiltered() {
    QVERIFY(ShowActive(&F()));
    QApplication::clipboard()->setText("1,5 abc");
    F().Edit1->setFocus(Qt::TabFocusReason);  // "0" selected: the paste replaces it
    SendKey(&F(), Qt::Key_Insert, Qt::ShiftModifier, QString());
    QCOMPARE(F().Edit1->WholeText(), QString("1,5 abc"));
  }

  void DeleteKeyEdits() {
    QVERIFY(ShowActive(&F()));
    F().Edit1->setFocus(Qt::MouseFocusReason);
    F().Edit1->setText("123");
    // setText leaves the caret at the end, where Delete would find nothing to remove; from
    // position 0 it takes the "1".
    F().Edit1->setCursorPosition(0);
    SendKey(&F(), Qt::Key_Delete, Qt::NoModifier, "\x7f");  // X11 sends U+007F with Delete
    QCOMPARE(F().Edit1->WholeText(), QString("23"));
  }

  // The box takes characters one by one and does not ask whether the whole is a number. The first
  // minus replaces the selected "0", which is why no 0 appears in the result.
  void MinusAndStopAnywhereAnyNumberOfTimes() {
    QVERIFY(ShowActive(&F()));
    F().Edit1->setFocus(Qt::TabFocusReason);
    for (QString ch : {"-", "-", ".", "1", ".", "-"}) SendKey(&F(), Qt::Key_unknown, Qt::NoModifier, ch);
    QCOMPARE(F().Edit1->WholeText(), QString("--.1.-"));
  }

  // Text committed by an input method comes without key presses, so it needs filtering of its own.
  // Of "5a,三.-" the 5, the full stop and the minus stay, while the letter, the comma and the
  // ideograph are dropped.
  void InputMethodTextIsFiltered() {
    QVERIFY(ShowActive(&F()));
    F().Edit2->setFocus(Qt::TabFocusReason);
    QInputMethodEvent composed(QString(), {});
    composed.setCommitString("5a,三.-");
    QApplication::sendEvent(F().Edit2, &composed);
    QCOMPARE(F().Edit2->WholeText(), QString("5.-"));
  }

  // 100000 characters exceed QLineEdit's default limit of 32767, so a box left at the default
  // would cut the paste short. The box is emptied first because the initial "0" would otherwise
  // add one to the count.
  void NoLengthLimit() {
    QCOMPARE(F().Edit1->maxLength(), INT_MAX);
    const QString longText(100000, u'9');
    QApplication::clipboard()->setText(longText);
    F().Edit1->setText("");
    F().Edit1->paste();
    QCOMPARE(F().Edit1->WholeText().size(), longText.size());
  }

  // The test sets no focus itself: both the focus and the selection must come from the activation
  // ShowActive waits for.
  void FirstActivationFocusesEdit1WithTextSelected() {
    QVERIFY(ShowActive(&F()));
    QCOMPARE(Focused(), F().Edit1);
    QCOMPARE(F().Edit1->selectedText(), QString("0"));
  }

  // Each list ends on Edit1, the box focused at the start, so the backward round begins where the
  // forward one stopped. RadioButton2 and the group box are not Tab stops while RadioButton1 is
  // checked.
  void TabCyclesThroughTheCheckedRadioOnly() {
    QVERIFY(ShowActive(&F()));
    const QList<QWidget*> forward{F().Edit2, F().RadioButton1, F().BitBtn1, F().Edit1};
    for (QWidget* expected : forward) {
      SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
      QCOMPARE(Focused(), expected);
    }
    const QList<QWidget*> backward{F().BitBtn1, F().RadioButton1, F().Edit2, F().Edit1};
    for (QWidget* expected : backward) {
      // Qt reports Shift+Tab as the separate key Key_Backtab.
      SendKey(&F(), Qt::Key_Backtab, Qt::ShiftModifier, QString());
      QCOMPARE(Focused(), expected);
    }
    F().RadioButton2->setChecked(true);
    // Set after the check, so that Tab starts from Edit2 whatever checking the radio button did to
    // the focus.
    F().Edit2->setFocus();
    SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(Focused(), F().RadioButton2);
  }

  void TabSelectsTheWholeBox() {
    QVERIFY(ShowActive(&F()));
    // Filled before the focus arrives, because setText drops any selection; what is selected
    // afterwards comes from the Tab.
    F().Edit2->setText("451");
    SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(F().Edit2->selectedText(), QString("451"));
  }

  void MouseClickPlacesTheCaret() {
    QVERIFY(ShowActive(&F()));
    F().Edit2->setText("451");
    // Five pixels from the right edge is well past the three digits. Unlike Tab, focus arriving by
    // mouse must leave the text unselected.
    QTest::mouseClick(F().Edit2, Qt::LeftButton, {}, QPoint(F().Edit2->width() - 5, 8));
    QCOMPARE(Focused(), F().Edit2);
    QVERIFY(!F().Edit2->hasSelectedText());
  }

  // Up and Left go to the previous control, Down and Right to the next, wrapping from the button
  // to Edit1. The group box, which Tab skips, is reached this way.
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

  // Each leg starts on the button and enters the group box by an arrow key, as a user would.
  // Arrows then go on to Edit2 or back to the button, passing over the radio buttons, while Tab
  // does stop at the checked one.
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
    // Edit1 holds "0", so a conversion set off by either key would have written "32" here.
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

  // The other controls come first, while Edit2 is still empty, so a conversion started from any of
  // them is noticed. On the button, 0 Celsius in Edit1 becomes "32", as RadioButton1 is checked
  // from the start.
  void EnterAndSpaceConvertOnlyOnTheButton() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QVERIFY(ShowActive(&F()));
    // The list's type is spelled out because the three pointers have different classes.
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

  // The button's caption also claims C and the group box's title F, but the labels' buddies must
  // win: C goes to Edit1, F to Edit2. Without Alt the letter works only where the focused control
  // takes no text; in a box it is typed.
  void Accelerators_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lands");
    const int alt = Qt::AltModifier, none = Qt::NoModifier;
    QTest::newRow("Alt+C from Edit2") << "Edit2" << int(Qt::Key_C) << alt << "c"
                                      << "Edit1";
    QTest::newRow("Alt+C from the button: no conversion") << "BitBtn1" << int(Qt::Key_C) << alt << "c"
                                                          << "Edit1";
    QTest::newRow("Alt+F from Edit1") << "Edit1" << int(Qt::Key_F) << alt << "f"
                                      << "Edit2";
    QTest::newRow("Alt+F from the button, not the group box") << "BitBtn1" << int(Qt::Key_F) << alt << "f"
                                                              << "Edit2";
    QTest::newRow("Alt+Shift+F") << "RadioButton1" << int(Qt::Key_F) << (alt | int(Qt::ShiftModifier)) << "F"
                                 << "Edit2";
    QTest::newRow("plain C on the button") << "BitBtn1" << int(Qt::Key_C) << none << "c"
                                           << "Edit1";
    QTest::newRow("plain F on the radio") << "RadioButton1" << int(Qt::Key_F) << none << "f"
                                          << "Edit2";
    QTest::newRow("plain C on the group box") << "FlatGroupBox1" << int(Qt::Key_C) << none << "c"
                                              << "Edit1";
    QTest::newRow("plain c in Edit2 is typed (and filtered)") << "Edit2" << int(Qt::Key_C) << none << "c"
                                                              << "Edit2";
    QTest::newRow("Alt+X matches nothing") << "BitBtn1" << int(Qt::Key_X) << alt << "x"
                                           << "BitBtn1";
    QTest::newRow("plain X matches nothing") << "BitBtn1" << int(Qt::Key_X) << none << "x"
                                             << "BitBtn1";
  }

  void Accelerators() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, lands);
    QVERIFY(ShowActive(&F()));
    // 37 and 12 are not a matching pair: converting 37 Celsius would replace the 12 with 98.6, so
    // an unwanted conversion cannot go unseen.
    F().Edit1->setText("37");
    F().Edit2->setText("12");
    F().findChild<QWidget*>(from)->setFocus();
    SendKey(&F(), Qt::Key(key), Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(Focused()->objectName(), lands);
    // A box reached by accelerator has its whole text selected, as with Tab. The row that stays in
    // Edit2 is left out, since no focus arrives there.
    if (auto* edit = qobject_cast<TEdit*>(Focused()); edit && from != lands)
      QCOMPARE(edit->selectedText(), edit->text());
    QCOMPARE(F().Edit1->WholeText(), QString("37"));
    QCOMPARE(F().Edit2->WholeText(), QString("12"));  // Alt+C never converts
  }

  // Alt+C points at the box that already has the focus, so it must not select the text or move the
  // caret from 1.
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

  // Only the first activation selects Edit1's text; later ones must leave caret and selection
  // alone. Position 2 of "12345" is neither start nor end, so a reset to either would show.
  void ReactivationKeepsTheSelection() {
    QVERIFY(ShowActive(&F()));
    F().Edit1->setText("12345");
    F().Edit1->setFocus(Qt::MouseFocusReason);
    F().Edit1->setCursorPosition(2);
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window must really become active first, or the form would never lose its
    // activation and the return would test nothing.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    F().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&F()));
    QCOMPARE(Focused(), F().Edit1);
    QVERIFY(!F().Edit1->hasSelectedText());
    QCOMPARE(F().Edit1->cursorPosition(), 2);
  }
};

}  // namespace kalvit

// RunFormTest creates the QApplication before the test object, which the forms' widgets need, and
// returns qExec's result as the exit code.
int main(int argc, char** argv) { return kalvit::RunFormTest<kalvit::FormKeysTest>(argc, argv); }

#include "form_keys_test.moc"
