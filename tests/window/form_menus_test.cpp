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
      QCOMPARE(action->text().contains(u'\t'), keysShown);
    }
    menu->close();
  }
};

int main(int argc, char** argv) { return RunFormTest<FormMenusTest>(argc, argv); }

#include "form_menus_test.moc"
