// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A very long text in a number box: setting, pasting, repainting, typing,
// moving the focus and converting stay quick, and text() gives back exactly
// the whole text while Qt holds only a slice of it. Speeds are printed; the
// bounds are generous so that only a hang fails.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "shell_fixture.h"

namespace kalvit {
namespace {

constexpr qint64 kBoundMs = 5000;  // hang guard: 50 x the 103 ms of the slowest step on 2 busy cores

// Runs `action` and returns how long it took in milliseconds.
qint64 Timed(const std::function<void()>& action) {
  QElapsedTimer clock;
  clock.start();
  action();
  return clock.elapsed();
}

// "0123456789" repeated, with a surrogate pair every 997 characters, so a
// slice boundary can fall inside one and a lost or doubled piece shows.
QString Pattern(qsizetype length) {
  QString text;
  text.reserve(length);
  for (qsizetype i = 0; text.size() < length; ++i) {
    if (i % 997 == 996)
      text += QString::fromUtf8("\xF0\x9F\x98\x80");
    else
      text += QChar(u'0' + static_cast<char16_t>(i % 10));
  }
  text.truncate(length);
  return text;
}

// What Qt's own line edit holds.
qsizetype HeldByQt(const TEdit* edit) { return static_cast<const QLineEdit*>(edit)->text().size(); }

}  // namespace

class LongTextTest : public ShellTestBase {
  Q_OBJECT

 public:
  using ShellTestBase::ShellTestBase;

 private:
  TEdit* E1() { return F().Edit1; }

  // Tab twice from Edit1 comes back to it past Edit2: two focus changes,
  // each selecting the whole text of the box it enters.
  void FocusToEdit1ByTab() {
    E1()->setFocus(Qt::OtherFocusReason);
    SendKey(&F(), Qt::Key_Tab, Qt::NoModifier, "\t");
    SendKey(&F(), Qt::Key_Backtab, Qt::ShiftModifier, "");
  }

  void Type(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendKey(&F(), key, modifiers, text);
  }

 private slots:
  void initTestCase() {
    app_.Initialize();
    QVERIFY(CreateMainForm());
  }

  void init() {
    QVERIFY(BackToStart());
    E1()->setFocus(Qt::OtherFocusReason);
  }

  void EveryStepStaysQuick_data() {
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("100 KB") << qsizetype{100 * 1024};
    QTest::newRow("1 MB") << qsizetype{1024 * 1024};
    QTest::newRow("10 MB") << qsizetype{10 * 1024 * 1024};
  }
  void EveryStepStaysQuick() {
    QFETCH(qsizetype, length);
    const QString text = Pattern(length);
    const qint64 set = Timed([&] { E1()->ShowResult(text); });
    QCOMPARE(E1()->WholeText(), text);
    QVERIFY(HeldByQt(E1()) <= TEdit::kSliceLength);
    const qint64 paint = Timed([&] { E1()->repaint(); });
    const qint64 blink = Timed([&] { E1()->repaint(E1()->inputMethodQuery(Qt::ImCursorRectangle).toRect()); });
    const qint64 key = Timed([&] {
      Type(Qt::Key_5, "5");
      E1()->repaint();
    });
    QCOMPARE(E1()->WholeText(), "5" + text);
    const qint64 end = Timed([&] {
      Type(Qt::Key_End, "");
      E1()->repaint();
    });
    QCOMPARE(E1()->cursorPosition(), HeldByQt(E1()));
    const qint64 focus = Timed([&] {
      FocusToEdit1ByTab();
      E1()->repaint();
    });
    QVERIFY(E1()->hasFocus());
    QCOMPARE(E1()->WholeText(), "5" + text);
    const qint64 erase = Timed([&] {
      Type(Qt::Key_Delete, "\x7f");
      E1()->repaint();
    });
    QCOMPARE(E1()->WholeText(), QString());
    qInfo(
        "%lld chars: SetText %lld ms, repaint %lld, caret blink %lld, key %lld, End %lld, "
        "2 focus changes %lld, delete all %lld",
        static_cast<long long>(length), set, paint, blink, key, end, focus, erase);
    for (const qint64 ms : {set, paint, blink, key, end, focus, erase})
      QVERIFY2(ms < kBoundMs, qPrintable(QString::number(ms)));
  }

  // Each edit at a place in a 20000-character text (longer than Qt holds).
  void EditsKeepTheWholeText() {
    const QString p = Pattern(20000);
    const qsizetype sliceEnd = TEdit::kSliceLength;  // the first slice is [0, 4096)

    E1()->ShowResult(p);
    Type(Qt::Key_5, "5");  // caret at the start
    QCOMPARE(E1()->WholeText(), "5" + p);

    E1()->ShowResult(p);
    Type(Qt::Key_End, "");
    Type(Qt::Key_7, "7");
    QCOMPARE(E1()->WholeText(), p + "7");

    E1()->ShowResult(p);
    Type(Qt::Key_End, "");
    Type(Qt::Key_Home, "");
    Type(Qt::Key_1, "1");
    QCOMPARE(E1()->WholeText(), "1" + p);

    // The caret reaching the end of the slice moves the slice.
    E1()->ShowResult(p);
    E1()->setCursorPosition(static_cast<int>(HeldByQt(E1())));
    Type(Qt::Key_8, "8");
    QCOMPARE(E1()->WholeText(), p.left(sliceEnd) + "8" + p.mid(sliceEnd));
    // Slice [0, 4096) -> caret to its end, absolute 4096: slice [2048, 6144)
    // -> caret to its start, absolute 2048: slice [0, 4096) again; Backspace
    // then deletes the character before 2048 (a pair, if it ends one).
    E1()->ShowResult(p);
    E1()->setCursorPosition(static_cast<int>(HeldByQt(E1())));
    E1()->setCursorPosition(0);
    Type(Qt::Key_Backspace, "\b");
    const qsizetype deleted = p[2047].isLowSurrogate() ? 2 : 1;
    QCOMPARE(E1()->WholeText(), p.left(2048 - deleted) + p.mid(2048));

    // Select-all (focus by Tab) then typing, Delete or Backspace replaces it all.
    for (const auto& [key, typed, expected] :
         {std::tuple{Qt::Key_3, QString("3"), QString("3")}, std::tuple{Qt::Key_Delete, QString("\x7f"), QString()},
          std::tuple{Qt::Key_Backspace, QString("\b"), QString()}}) {
      E1()->ShowResult(p);
      FocusToEdit1ByTab();
      QVERIFY(E1()->hasSelectedText());
      Type(key, typed);
      QCOMPARE(E1()->WholeText(), expected);
    }

    // A paste over the whole selected text replaces all of it.
    E1()->ShowResult(p);
    FocusToEdit1ByTab();
    QApplication::clipboard()->setText("77");
    Type(Qt::Key_Insert, "", Qt::ShiftModifier);
    QCOMPARE(E1()->WholeText(), QString("77"));

    // A typed character the key filter drops changes nothing.
    E1()->ShowResult(p);
    Type(Qt::Key_A, "a");
    QCOMPARE(E1()->WholeText(), p);
  }

  void SlicesNeverSplitOrLoseCharacters() {
    const QString p = Pattern(50000);
    E1()->ShowResult(p);
    for (int step = 0; step < 40; ++step) {
      E1()->setCursorPosition(static_cast<int>(HeldByQt(E1())));  // to the slice end: moves on
      QCOMPARE(E1()->WholeText(), p);
    }
    Type(Qt::Key_End, "");
    QCOMPARE(E1()->WholeText(), p);
    for (int step = 0; step < 40; ++step) {
      E1()->setCursorPosition(0);  // to the slice start: moves back
      QCOMPARE(E1()->WholeText(), p);
    }
    E1()->setText(p);  // QLineEdit's rule: caret at the end
    Type(Qt::Key_9, "9");
    QCOMPARE(E1()->WholeText(), p + "9");
  }

  // Through a QLineEdit pointer, as Qt's own code and other widgets see the
  // box: setText() and clear() replace the whole long text, and text() is
  // the slice around the caret.
  void QLineEditInterfaceActsOnTheWholeText() {
    const QString p = Pattern(50000);
    QLineEdit* asQt = E1();
    E1()->ShowResult(p);
    QCOMPARE(asQt->text(), p.left(HeldByQt(E1())));
    asQt->setText("12");
    QCOMPARE(E1()->WholeText(), QString("12"));
    QCOMPARE(asQt->cursorPosition(), 2);
    asQt->setText(p);  // caret at the end: Qt holds the tail
    QCOMPARE(E1()->WholeText(), p);
    QVERIFY(HeldByQt(E1()) <= TEdit::kSliceLength);
    QCOMPARE(asQt->text(), p.right(HeldByQt(E1())));
    Type(Qt::Key_4, "4");
    QCOMPARE(E1()->WholeText(), p + "4");
    asQt->clear();
    QCOMPARE(E1()->WholeText(), QString());
    E1()->ShowResult(p);
    asQt->insert("x");  // an edit at the caret, at the start
    QCOMPARE(E1()->WholeText(), "x" + p);
  }

  void PasteOfTenMegabytes() {
    const QString pasted = "x" + QString(10 * 1024 * 1024, u'7');
    QApplication::clipboard()->setText(pasted);
    FocusToEdit1ByTab();  // "0" selected
    const qint64 paste = Timed([&] { Type(Qt::Key_Insert, "", Qt::ShiftModifier); });
    QCOMPARE(E1()->WholeText(), pasted);
    QVERIFY(HeldByQt(E1()) <= TEdit::kSliceLength);
    const qint64 paint = Timed([&] { E1()->repaint(); });
    const qint64 key = Timed([&] {
      Type(Qt::Key_Period, ".");
      E1()->repaint();
    });
    QCOMPARE(E1()->WholeText(), pasted + ".");
    const qint64 focus = Timed([&] {
      FocusToEdit1ByTab();
      E1()->repaint();
    });
    // Ctrl+Insert copies the whole selected text, not Qt's slice.
    QApplication::clipboard()->clear();
    Type(Qt::Key_Insert, "", Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), pasted + ".");
    qInfo("10 MB Shift+Insert %lld ms, repaint %lld, key %lld, 2 focus changes %lld", paste, paint, key, focus);
    QVERIFY2(paste < 10000, qPrintable(QString::number(paste)));
    for (const qint64 ms : {paint, key, focus}) QVERIFY2(ms < kBoundMs, qPrintable(QString::number(ms)));

    // Pasted into the middle of a short text.
    E1()->ShowResult("12345");
    E1()->setCursorPosition(2);
    QApplication::clipboard()->setText(QString(10000, u'9'));
    Type(Qt::Key_Insert, "", Qt::ShiftModifier);
    QCOMPARE(E1()->WholeText(), "12" + QString(10000, u'9') + "345");
  }

  void CutAndUndoOfTheWholeText() {
    const QString p = Pattern(20000);
    E1()->ShowResult(p);
    FocusToEdit1ByTab();
    Type(Qt::Key_Delete, "\x7f", Qt::ShiftModifier);  // Shift+Delete: cut
    QCOMPARE(QApplication::clipboard()->text(), p);
    QCOMPARE(E1()->WholeText(), QString());

    // Qt's own undo could only bring back its slice, so it has no step for
    // typing over the whole text (the box's menu takes that back from the
    // store: long_undo_test.cpp); QLineEdit::undo() leaves what was typed.
    E1()->ShowResult(p);
    FocusToEdit1ByTab();
    Type(Qt::Key_3, "3");
    QVERIFY(!E1()->isUndoAvailable());
    E1()->undo();
    QCOMPARE(E1()->WholeText(), QString("3"));
    // Typing in a long text keeps Qt's undo of its slice; with the whole text
    // selected, Undo (Ctrl+Z when no key filter drops it) does nothing.
    TEdit bare;
    bare.ShowResult(p);
    bare.setCursorPosition(5);
    QTest::keyClick(&bare, Qt::Key_5);
    QCOMPARE(bare.WholeText(), p.left(5) + "5" + p.mid(5));
    bare.selectAll();
    QTest::keyClick(&bare, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(bare.WholeText(), p.left(5) + "5" + p.mid(5));
    bare.setCursorPosition(3);
    QTest::keyClick(&bare, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(bare.WholeText(), p);
    // Short texts keep Qt's undo.
    Type(Qt::Key_4, "4");
    QVERIFY(E1()->isUndoAvailable());
    E1()->undo();
    QCOMPARE(E1()->WholeText(), QString("3"));
  }

  // Runs the item `name` of Edit1's own context menu (the names the box
  // gives its edit actions: "edit-copy", "edit-cut", "edit-paste").
  void RunMenuItem(const char* name) {
    QMenu* menu = OpenContextMenu(E1());
    QVERIFY(menu != nullptr);
    auto* item = menu->findChild<QAction*>(QLatin1String(name));
    QVERIFY2(item != nullptr, name);
    QVERIFY(item->isEnabled());
    item->trigger();
    menu->close();
  }

  void ContextMenuTakesTheWholeText() {
    const QString p = Pattern(1024 * 1024);
    E1()->ShowResult(p);
    FocusToEdit1ByTab();
    QApplication::clipboard()->clear();
    RunMenuItem("edit-copy");
    QCOMPARE(QApplication::clipboard()->text(), p);
    QCOMPARE(E1()->WholeText(), p);
    RunMenuItem("edit-cut");
    QCOMPARE(QApplication::clipboard()->text(), p);
    QCOMPARE(E1()->WholeText(), QString());
    const qint64 paste = Timed([&] { RunMenuItem("edit-paste"); });
    QCOMPARE(E1()->WholeText(), p);
    QVERIFY(HeldByQt(E1()) <= TEdit::kSliceLength);
    qInfo("1 MB context-menu paste %lld ms", paste);
    // A short text keeps Qt's own items.
    E1()->ShowResult("12");
    E1()->selectAll();
    RunMenuItem("edit-copy");
    QCOMPARE(QApplication::clipboard()->text(), QString("12"));
    E1()->setCursorPosition(1);
    RunMenuItem("edit-paste");
    QCOMPARE(E1()->WholeText(), QString("1122"));
  }

  void ContextMenuPasteIsCutToASlice() {
    const QString pasted = Pattern(1024 * 1024);
    QApplication::clipboard()->setText(pasted);
    F().Edit2->setText("");
    F().Edit2->paste();  // what the context menu's Paste runs
    QCOMPARE(F().Edit2->WholeText(), pasted);
    QVERIFY(HeldByQt(F().Edit2) <= TEdit::kSliceLength);
    const qint64 paint = Timed([&] { F().Edit2->repaint(); });
    qInfo("repaint after a 1 MB context-menu paste %lld ms", paint);
    QVERIFY2(paint < kBoundMs, qPrintable(QString::number(paint)));
  }

  void ConversionOfItShowsTheErrorBox() {
    const QString source = "x" + QString(10 * 1024 * 1024, u'7');
    E1()->ShowResult(source);
    const SeenBox box = ExpectBox([&] { F().BitBtn1->click(); });
    qInfo("error box for a 10 MB source opened after %lld ms", box.openedAfterMs);
    QVERIFY(box.seen);
    QVERIFY(box.inView);
    QCOMPARE(box.message, "'" + source + "' is not a valid floating point value.");
    QCOMPARE(E1()->WholeText(), source);
    QCOMPARE(F().Edit2->WholeText(), QString());
    QVERIFY2(box.openedAfterMs < 30000, qPrintable(QString::number(box.openedAfterMs)));
  }
};

}  // namespace kalvit

int main(int argc, char** argv) { return kalvit::RunShellTest<kalvit::LongTextTest>(argc, argv); }

#include "long_text_test.moc"
