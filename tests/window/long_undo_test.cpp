// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Undo and Redo in a number box's own menu after an edit of its whole text:
// a 10 MB text comes back after Cut, after typing or Delete over all of it,
// and a long paste is taken back, as Qt's undo does for a short text.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QtTest>
#include <functional>

#include "form_fixture.h"

namespace kalvit {
namespace {

// "0123456789" repeated.
QString Digits(qsizetype length) {
  QString text(length, u'0');
  for (qsizetype i = 0; i < length; ++i) text[i] = QChar(u'0' + static_cast<char16_t>(i % 10));
  return text;
}

const QString kShort = QStringLiteral("12345");
const qsizetype kTenMegabytes = 10 * 1024 * 1024;

// A character as typing delivers it to the box.
void Type(TEdit* edit, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::sendKeyEvent(QTest::Press, edit, key, text, modifiers);
  QTest::sendKeyEvent(QTest::Release, edit, key, text, modifiers);
}

// Whether item `name` of the box's own menu is enabled; runs it when `run`.
bool MenuItem(TEdit* edit, const char* name, bool run) {
  QMenu* menu = OpenContextMenu(edit);
  if (menu == nullptr) return false;
  auto* item = menu->findChild<QAction*>(QLatin1String(name));
  const bool enabled = item != nullptr && item->isEnabled();
  if (enabled && run) item->trigger();
  menu->close();
  return enabled;
}

}  // namespace

class LongUndoTest : public QObject {
  Q_OBJECT

  TEdit* edit_ = nullptr;

 private slots:
  void init() {
    edit_ = new TEdit;
    edit_->show();
    edit_->setFocus(Qt::OtherFocusReason);
  }
  void cleanup() { delete edit_; }

  void EditOfTheWholeTextIsUndone_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("after");
    const QString tenMegabytes = Digits(kTenMegabytes);
    for (const auto& [size, text] : {std::pair{"short", kShort}, std::pair{"10 MB", tenMegabytes}}) {
      QTest::addRow("menu Cut, %s", size) << text << "menu cut" << QString();
      QTest::addRow("Shift+Delete, %s", size) << text << "shift+delete" << QString();
      QTest::addRow("typing 7 over it, %s", size) << text << "type 7" << QString("7");
      QTest::addRow("Delete, %s", size) << text << "delete" << QString();
    }
    QTest::addRow("10 MB pasted over a short text") << kShort << "paste" << tenMegabytes;
  }
  void EditOfTheWholeTextIsUndone() {
    QFETCH(QString, before);
    QFETCH(QString, edit);
    QFETCH(QString, after);
    QApplication::clipboard()->setText(edit == "paste" ? after : QString());
    edit_->ShowResult(before);
    edit_->selectAll();
    if (edit == "menu cut") QVERIFY(MenuItem(edit_, "edit-cut", true));
    if (edit == "shift+delete") Type(edit_, Qt::Key_Delete, QString(), Qt::ShiftModifier);
    if (edit == "type 7") Type(edit_, Qt::Key_7, "7");
    if (edit == "delete") Type(edit_, Qt::Key_Delete, "\x7f");
    if (edit == "paste") Type(edit_, Qt::Key_Insert, QString(), Qt::ShiftModifier);
    QCOMPARE(edit_->WholeText().size(), after.size());
    QVERIFY(edit_->WholeText() == after);

    QVERIFY2(MenuItem(edit_, "edit-undo", true), "Undo is offered");
    QCOMPARE(edit_->WholeText().size(), before.size());
    QVERIFY(edit_->WholeText() == before);
    // The text that came back is selected, as a whole, as Qt does for a short one.
    QApplication::clipboard()->clear();
    if (edit != "paste") {
      Type(edit_, Qt::Key_Insert, QString(), Qt::ControlModifier);
      QVERIFY(QApplication::clipboard()->text() == before);
    }

    QVERIFY2(MenuItem(edit_, "edit-redo", true), "Redo is offered");
    QCOMPARE(edit_->WholeText().size(), after.size());
    QVERIFY(edit_->WholeText() == after);
    QVERIFY2(MenuItem(edit_, "edit-undo", true), "Undo is offered again");
    QVERIFY(edit_->WholeText() == before);
  }

  // Qt's own undo of later edits comes first; a new edit after Undo ends
  // Redo; a new text from setText() or a conversion ends Undo.
  void UndoKeepsQtsOrder() {
    const QString text = Digits(20000);
    edit_->ShowResult(text);
    edit_->selectAll();
    QVERIFY(MenuItem(edit_, "edit-cut", true));
    Type(edit_, Qt::Key_4, "4");
    Type(edit_, Qt::Key_2, "2");
    QCOMPARE(edit_->WholeText(), QString("42"));
    while (edit_->isUndoAvailable()) QVERIFY(MenuItem(edit_, "edit-undo", true));
    QCOMPARE(edit_->WholeText(), QString());
    QVERIFY(MenuItem(edit_, "edit-undo", true));
    QVERIFY(edit_->WholeText() == text);
    edit_->setCursorPosition(3);
    Type(edit_, Qt::Key_9, "9");
    QVERIFY(edit_->WholeText() == text.left(3) + "9" + text.mid(3));
    QVERIFY(!MenuItem(edit_, "edit-redo", false));

    edit_->selectAll();
    Type(edit_, Qt::Key_Delete, "\x7f");
    edit_->setText("5");
    QVERIFY(!MenuItem(edit_, "edit-undo", false));
    QCOMPARE(edit_->WholeText(), QString("5"));
    edit_->ShowResult(text);
    QVERIFY(!MenuItem(edit_, "edit-undo", false));
  }

  // A box whose text cannot be edited offers no Undo of its own.
  void ReadOnlyBoxOffersNoUndo() {
    edit_->ShowResult(Digits(20000));
    edit_->selectAll();
    QVERIFY(MenuItem(edit_, "edit-cut", true));
    edit_->setReadOnly(true);
    QVERIFY(!MenuItem(edit_, "edit-undo", false));
  }
};

}  // namespace kalvit

QTEST_MAIN(kalvit::LongUndoTest)
#include "long_undo_test.moc"
