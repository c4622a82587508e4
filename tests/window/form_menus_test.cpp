// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Widget tests of the number boxes' own context menu: its Paste is
// unfiltered, and its edit actions are found by what they are. Run on the
// offscreen platform and on a real X server.
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include "form_fixture.h"

namespace kalvit {

class FormMenusTest : public FormTest {
  Q_OBJECT

 private slots:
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
    const std::pair<const char*, const char*> expected[] = {{"edit-undo", "Undo"},
                                                            {"edit-redo", "Redo"},
                                                            {"edit-cut", "Cut"},
                                                            {"edit-copy", "Copy"},
                                                            {"edit-paste", "Paste"}};
    for (const auto& [name, label] : expected) {
      auto* action = menu->findChild<QAction*>(name);
      QVERIFY2(action, name);
      QVERIFY2(action->text().remove(u'&').startsWith(label), qPrintable(action->text()));
      // A key is shown only where the menu shows keys (and only one that
      // works in the box: ContextMenuListsOnlyKeysThatWork).
      if (!keysShown) QVERIFY(!action->text().contains(u'\t'));
      qInfo("%s", qPrintable(action->text().replace(u'\t', QLatin1String(" | "))));
    }
    menu->close();
  }

  // Every key the menu shows beside an entry does in the box what the entry
  // does: the menu lists no key that the key filter stops (Ctrl+V, Ctrl+A
  // and the other Ctrl+letter keys type a control character, which the
  // filter drops). Each row: the entry, what the box holds and the
  // clipboard before, what they hold after the key.
  void ContextMenuListsOnlyKeysThatWork_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::newRow("Undo") << "edit-undo"
                          << "12"
                          << "1"
                          << "x-y";
    QTest::newRow("Redo") << "edit-redo"
                          << "12"
                          << "12"
                          << "x-y";
    QTest::newRow("Cut") << "edit-cut"
                         << "12"
                         << ""
                         << "12";
    QTest::newRow("Copy") << "edit-copy"
                          << "12"
                          << "12"
                          << "12";
    QTest::newRow("Paste") << "edit-paste"
                           << "12"
                           << "x-y"
                           << "x-y";
    QTest::newRow("Delete") << "edit-delete"
                            << "12"
                            << ""
                            << "x-y";
    QTest::newRow("Select All") << "select-all"
                                << "12"
                                << "12"
                                << "x-y";
  }
  void ContextMenuListsOnlyKeysThatWork() {
    QFETCH(QString, entry);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, clipboardAfter);
    QVERIFY(ShowActive(&F()));
    TEdit* box = F().Edit1;
    box->setFocus(Qt::TabFocusReason);
    box->setText(before.left(1));
    box->end(false);
    SendKey(&F(), Qt::Key_2, Qt::NoModifier, "2");  // something for Undo
    if (entry == "edit-redo") box->undo();          // ... and for Redo
    box->selectAll();
    if (entry == "select-all") box->deselect();
    QApplication::clipboard()->setText("x-y");
    QMenu* menu = OpenContextMenu(box);
    QVERIFY(menu);
    auto* action = menu->findChild<QAction*>(entry);
    QVERIFY2(action, qPrintable(entry));
    const QString shown = action->text().section(u'\t', 1);
    menu->close();
    if (shown.isEmpty()) return;  // no key shown: nothing to check
    const QKeySequence sequence = QKeySequence::fromString(shown, QKeySequence::NativeText);
    QCOMPARE(sequence.count(), 1);
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // What a keyboard delivers with the key: Ctrl+V types U+0016.
    QString typed;
    if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
      typed = QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
    else if (key == Qt::Key_Delete)
      typed = QStringLiteral("\x7f");
    SendKey(&F(), key, modifiers, typed);
    QVERIFY2(box->WholeText() == after, qPrintable(shown + ": " + box->WholeText()));
    QVERIFY2(QApplication::clipboard()->text() == clipboardAfter, qPrintable(shown));
    if (entry == "select-all") QCOMPARE(box->selectedText(), after);
  }
};

}  // namespace kalvit

int main(int argc, char** argv) { return kalvit::RunFormTest<kalvit::FormMenusTest>(argc, argv); }

#include "form_menus_test.moc"
