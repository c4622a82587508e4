// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the application shell: title and captions, the modal error box
// (texts, icon, button, modality, long messages), the focus after it, and the
// end of the program when the window closes.
#include <QAccessible>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

#include "core/errors.h"
#include "shell_fixture.h"

namespace kalvit {
namespace {

// Drives one application object and one main form through every test here, so state left by a test
// reaches the next unless init() or the test itself puts it back. Most tests provoke an error box,
// either by converting a bad text or by calling ShowException directly, inside ExpectBox: a timer
// inspects the box while the modal call is still running, clicks OK, and only then does the call
// return. Values noted while the box was open are compared afterwards. The test that closes the
// form stands last, since Qt Test runs the slots in the order they are declared.
const QString kTitle = QStringLiteral("Tervelo--华氏与摄氏换算 V1.0");
// The title without its leading "Tervelo--". The two must differ, because the tests tell by them
// which text ends up in the window title and which in the error box and the icon name.
const QString kCaption = QStringLiteral("华氏与摄氏换算 V1.0");

// Asks the X server itself for a property of the window, so the test sees what a window manager
// would see, not what Qt remembers. The result is empty off X11 and also when the window lacks the
// property.
QByteArray X11Property(QWidget* window, const char* name) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return {};
  xcb_connection_t* c = x11->connection();
  // The 0 lets the server create an atom that does not exist yet, so an unknown name still yields
  // a usable atom. The caller frees each xcb reply.
  auto atomReply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
  const xcb_atom_t atom = atomReply->atom;
  free(atomReply);
  // The first 0 leaves the property in place after reading. Any type is accepted because the names
  // may be stored under different text types. The length 4096 counts 32-bit units, so up to 16384
  // bytes are read.
  auto reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
      nullptr);
  // QByteArray copies the bytes, which belong to the reply and are gone once it is freed.
  QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  free(reply);
  return value;
}

}  // namespace

// The inherited constructor is what lets RunShellTest build the test with its application object.
// Each slot with a matching _data slot runs once per row of it.
class ShellTest : public ShellTestBase {
  Q_OBJECT

 public:
  using ShellTestBase::ShellTestBase;

 private slots:
  // Runs once, before the first test. The title is set before the form exists and again after it,
  // because the second call has a window whose names it can set.
  void initTestCase() {
    app_.Initialize();
    app_.SetTitle(kTitle);
    QVERIFY(CreateMainForm());
    QCOMPARE(app_.MainForm(), Form1);
    app_.SetTitle(kTitle);  // names the now existing window
  }

  // Runs before each test and before each data row. When the form does not become active again,
  // the test fails here and its body is not run.
  void init() { QVERIFY(BackToStart()); }

  void TitleAndCaption() {
    QCOMPARE(app_.Title(), kTitle);
    // Qt appends its display name to every window title; the title is not it.
    QVERIFY(QGuiApplication::applicationDisplayName() != kTitle);
    QCOMPARE(F().windowTitle(), kCaption);
    // The skip leaves the function at this point, so the checks above it still count on other
    // platforms.
    if (QGuiApplication::platformName() != "xcb") QSKIP("X11 names only on X11");
    QCOMPARE(QString::fromUtf8(X11Property(&F(), "_NET_WM_NAME")), kCaption);
    QCOMPARE(QString::fromUtf8(X11Property(&F(), "WM_NAME")), kCaption);
    // The icon name carries the application title while the window name carries the form's
    // caption. Both are checked in the newer _NET_WM form and the older WM form.
    QCOMPARE(QString::fromUtf8(X11Property(&F(), "_NET_WM_ICON_NAME")), kTitle);
    QCOMPARE(QString::fromUtf8(X11Property(&F(), "WM_ICON_NAME")), kTitle);
  }

  // Edit2 starts with 98.6 so that a failed conversion which cleared or changed the old result
  // would be noticed.
  void RejectedTextShowsTheErrorBox() {
    F().Edit1->setText("1-2");
    F().Edit2->setText("98.6");
    F().BitBtn1->setFocus();
    const SeenBox box = ExpectBox([&] { SendKey(&F(), Qt::Key_Space, Qt::NoModifier, " "); });
    QVERIFY(box.seen);
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.message, QString("'1-2' is not a valid floating point value."));
    QVERIFY(box.stopIcon);
    // The expected label is taken from a freshly made OK button, so the check does not depend on
    // how Qt words that button.
    QCOMPARE(box.buttons, QStringList{QDialogButtonBox(QDialogButtonBox::Ok).buttons().first()->text()});
    QCOMPARE(box.modality, Qt::ApplicationModal);
    // A short message is held by the label, so the scrolling view must not exist.
    QVERIFY(!box.inView);
    QVERIFY(box.screen.contains(box.frame));
    // Afterwards: same texts, the focus where it was, and the next conversion works.
    QTRY_COMPARE(QApplication::focusWidget(), F().BitBtn1);
    QCOMPARE(F().Edit1->WholeText(), QString("1-2"));
    QCOMPARE(F().Edit2->WholeText(), QString("98.6"));
    F().Edit1->setText("37");
    SendKey(&F(), Qt::Key_Space, Qt::NoModifier, " ");
    QCOMPARE(F().Edit2->WholeText(), QString("98.6"));
    // 100 degrees Celsius gives 212, which differs from the 98.6 already in the box, so this step
    // shows that Return really converts.
    F().Edit1->setText("100");
    SendKey(&F(), Qt::Key_Return, Qt::NoModifier, "\r");
    QCOMPARE(F().Edit2->WholeText(), QString("212"));
  }

  // The second radio button makes Edit2 the source, as the quoted 'abc' confirms. click() does not
  // move the focus, so Edit2 still has it when the box opens. Caret position 1 is neither end of
  // "abc", so a caret reset on return would show, as would a select-all.
  void FocusReturnsToTheBox() {
    F().Edit2->setText("abc");
    F().RadioButton2->setChecked(true);
    F().Edit2->setFocus(Qt::MouseFocusReason);
    F().Edit2->setCursorPosition(1);
    const SeenBox box = ExpectBox([&] { F().BitBtn1->click(); });
    QVERIFY(box.seen);
    QCOMPARE(box.message, QString("'abc' is not a valid floating point value."));
    QTRY_COMPARE(QApplication::focusWidget(), F().Edit2);
    QCOMPARE(F().Edit2->cursorPosition(), 1);
    QVERIFY(!F().Edit2->hasSelectedText());
  }

  // 1e309 lies beyond the largest double, about 1.8e308, so the text is well formed but its value
  // does not fit, and the message is a different one from that for a malformed number.
  void OverflowShowsItsMessageWithAStop() {
    F().Edit1->setText("1e309");
    const SeenBox box = ExpectBox([&] { F().BitBtn1->click(); });
    QCOMPARE(box.message, QString("Floating point overflow."));
    QCOMPARE(box.caption, kTitle);
    F().Edit1->setText("0");  // the unit starts clean for the next conversion
    F().BitBtn1->click();
    QCOMPARE(F().Edit2->WholeText(), QString("32"));
  }

  // The bad text stays in place between the rounds, so the second click must open a new box after
  // the first was closed.
  void TwoErrorsInARowEachShowABox() {
    F().Edit1->setText("-");
    for (int i = 0; i < 2; ++i) {
      const SeenBox box = ExpectBox([&] { F().BitBtn1->click(); });
      QVERIFY(box.seen);
      QCOMPARE(box.message, QString("'-' is not a valid floating point value."));
    }
  }

  // A stop is added when the last character sorts above '.', which is U+002E. So ')' (U+0029) and
  // '-' (U+002D) stay bare, a final '.' is not doubled, and '/' (U+002F), letters and Chinese
  // characters get one.
  void FinalStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter: stop added") << "Floating point overflow"
                                        << "Floating point overflow.";
    QTest::newRow("already a stop") << "Done."
                                    << "Done.";
    QTest::newRow("closing parenthesis sorts below") << "(x)"
                                                     << "(x)";
    QTest::newRow("hyphen sorts below") << "a-"
                                        << "a-";
    QTest::newRow("slash sorts above") << "a/"
                                       << "a/.";
    QTest::newRow("Chinese character sorts above") << "换算"
                                                   << "换算.";
  }
  void FinalStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const SeenBox box = ExpectBox([&] { app_.ShowException(EConvertError(message.toStdString())); });
    QCOMPARE(box.message, shown);
  }

  void EmptyMessageShowsAnEmptyBox() {
    const SeenBox box = ExpectBox([&] { app_.ShowException(EConvertError("")); });
    // An unseen box also leaves an empty message in SeenBox, so the next comparison means
    // something only after this check.
    QVERIFY(box.seen);
    QCOMPARE(box.message, QString());
  }

  void LongMessagesAreShownWholeAndFit_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("timed");
    QTest::newRow("4933 nines") << QString(4933, u'9') << true;
    QTest::newRow("a pasted 10 MB line") << "x" + QString(10 * 1024 * 1024, u'7') << true;
  }
  void LongMessagesAreShownWholeAndFit() {
    QFETCH(QString, source);
    QFETCH(bool, timed);
    F().Edit1->ShowResult(source);
    const SeenBox box = ExpectBox([&] { F().BitBtn1->click(); });
    QVERIFY(box.seen);
    QVERIFY(box.inView);
    // ExpectBox works this out from the view: the lines must follow each other without gap or
    // overlap, and each must fit the width. Past 2000 lines it checks only the first.
    QVERIFY(box.linesFit);
    QCOMPARE(box.message, "'" + source + "' is not a valid floating point value.");
    QVERIFY2(box.screen.contains(box.frame), qPrintable(QString("%1,%2 %3x%4")
                                                            .arg(box.frame.x())
                                                            .arg(box.frame.y())
                                                            .arg(box.frame.width())
                                                            .arg(box.frame.height())));
    qInfo("error box for a %lld-character source opened after %lld ms (hang guard 30000 ms)",
          static_cast<long long>(source.size()), box.openedAfterMs);
    if (timed) QVERIFY2(box.openedAfterMs < 30000, qPrintable(QString::number(box.openedAfterMs)));
    F().Edit1->setText("0");
  }

  // Ctrl+C in the box, wherever its focus is, puts the message on the clipboard.
  void CtrlCCopiesTheMessage_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("one line") << QString("1-2");
    QTest::newRow("4933 nines") << QString(4933, u'9');
  }
  void CtrlCCopiesTheMessage() {
    QFETCH(QString, source);
    F().Edit1->ShowResult(source);
    // The clipboard gets a marker text before each key press, so a Ctrl+C that copies nothing
    // leaves the marker and fails the comparison.
    QApplication::clipboard()->setText("before");
    QString onButton, onBox;
    const SeenBox box = ExpectBox([&] { F().BitBtn1->click(); },
                                  [&](TErrorBox* open) {
                                    QTest::keyClick(open->OkButton(), Qt::Key_C, Qt::ControlModifier);
                                    onButton = QApplication::clipboard()->text();
                                    QApplication::clipboard()->setText("between");
                                    QTest::keyClick(open, Qt::Key_C, Qt::ControlModifier);
                                    onBox = QApplication::clipboard()->text();
                                  });
    const QString message = "'" + source + "' is not a valid floating point value.";
    QCOMPARE(box.message, message);
    QCOMPARE(onButton, message);
    QCOMPARE(onBox, message);
    F().Edit1->setText("0");
  }

  // Assistive technology reads the whole message as text, however long: the
  // label's name for a short one, the view's text interface for a long one.
  void AccessibilityReadsTheWholeMessage_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("one line") << QString("'1-2' is not a valid floating point value.");
    QTest::newRow("4933 nines") << "'" + QString(4933, u'9') + "' is not a valid floating point value.";
    QTest::newRow("a 10 MB line") << "x" + QString(10 * 1024 * 1024, u'7') + ".";
  }
  // The accessible texts are read while the box is open, because their interfaces belong to its
  // widgets. They are owned by Qt and are not deleted here.
  void AccessibilityReadsTheWholeMessage() {
    QFETCH(QString, message);
    QString read;
    QAccessible::Role boxRole = QAccessible::NoRole;
    QString boxName;
    bool rangeRight = true;
    ExpectBox([&] { app_.ShowException(EConvertError(message.toStdString())); },
              [&](TErrorBox* open) {
                QAccessibleInterface* boxInterface = QAccessible::queryAccessibleInterface(open);
                boxRole = boxInterface->role();
                boxName = boxInterface->text(QAccessible::Name);
                // For a short message the label's name is all there is to read. rangeRight keeps
                // its initial true, so the last check passes for this row.
                if (open->MessageView() == nullptr) {
                  read = QAccessible::queryAccessibleInterface(open->MessageLabel())->text(QAccessible::Name);
                  return;
                }
                QAccessibleInterface* view = QAccessible::queryAccessibleInterface(open->MessageView());
                QAccessibleTextInterface* text = view->textInterface();
                // A failure here leaves only the lambda. ExpectBox still closes the box, and the
                // comparisons after it still run.
                QVERIFY(text != nullptr);
                QVERIFY(view->state().readOnly);
                read = text->text(0, text->characterCount());
                // The end offset is exclusive, so text(1, 5) is four characters, the same as
                // mid(1, 4). The centre of character 3 must lead back to offset 3, which ties the
                // two directions of the position lookup together.
                rangeRight = text->text(1, 5) == message.mid(1, 4) && text->characterRect(0).isValid() &&
                             text->offsetAtPoint(text->characterRect(3).center()) == 3;
              });
    QCOMPARE(boxRole, QAccessible::AlertMessage);
    QCOMPARE(boxName, kTitle);
    // Comparing the sizes first reports a lost or doubled piece as two plain numbers.
    QCOMPARE(read.size(), message.size());
    QVERIFY(read == message);
    QVERIFY(rangeRight);
  }

  // A screen reader speaks the alert's labels as it opens, and else its
  // description. A message in the label is heard from it (and is not the
  // description too, or it would be heard twice); a message in the view is
  // the description, a long quoted text told by its first and last ten
  // characters and its length, the whole of it staying in the view.
  void AlertSpeaksItsMessageOnce_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("inView");
    QTest::addColumn<QString>("description");
    // Begins with the closing quote. A shortened description writes that quote before the
    // character count, so those rows append rest.mid(1).
    const QString rest = QStringLiteral("' is not a valid floating point value.");
    QTest::newRow("one line") << "'1-2" + rest << false << QString();
    QTest::newRow("overflow") << QString("Floating point overflow.") << false << QString();
    // These two rows pin the limit: 40 quoted characters are told whole, 41 are shortened to ten,
    // an ellipsis and ten. The wide letters make even these short messages go to the view.
    QTest::newRow("40 wide characters, whole")
        << "'" + QString(40, u'W') + rest << true << "'" + QString(40, u'W') + rest;
    QTest::newRow("41 wide characters, shortened")
        << "'" + QString(41, u'W') + rest << true << "'WWWWWWWWWW…WWWWWWWWWW' (41 characters)" + rest.mid(1);
    QString digits;
    for (int i = 0; i < 5000; ++i) digits += QChar(u'0' + static_cast<char16_t>(i % 10));
    // The digits repeat every ten and 5000 is a multiple of ten, so the first ten and the last ten
    // are both 0123456789.
    QTest::newRow("5000 characters") << "'" + digits + rest << true
                                     << "'0123456789…0123456789' (5000 characters)" + rest.mid(1);
    // Without quotes the whole message is shortened and counted: x, 10485760 sevens and the stop
    // make 10485762 characters.
    QTest::newRow("a 10 MB line without quotes")
        << "x" + QString(10 * 1024 * 1024, u'7') + "." << true
        << "x777777777…777777777. (" + QString::number(10 * 1024 * 1024 + 2) + " characters)";
  }
  void AlertSpeaksItsMessageOnce() {
    QFETCH(QString, message);
    QFETCH(bool, inView);
    QFETCH(QString, description);
    QString told;
    QString shown;
    bool viewShown = false;
    ExpectBox([&] { app_.ShowException(EConvertError(message.toStdString())); },
              [&](TErrorBox* open) {
                told = QAccessible::queryAccessibleInterface(open)->text(QAccessible::Description);
                shown = open->Message();
                viewShown = open->MessageView() != nullptr;
              });
    QCOMPARE(viewShown, inView);
    QCOMPARE(told, description);
    QVERIFY(shown == message);
  }

  // A right-to-left quote is shown between isolation marks; they are not
  // characters of the text, so the spoken length is the text's own.
  void AlertCountsAnIsolatedQuoteByItsOwnLength() {
    const QString rest = QStringLiteral("' is not a valid floating point value.");
    const QString alef(1, QChar(0x05D0));
    QString told;
    ExpectBox([&] { app_.ShowException(EConvertError(("'" + alef.repeated(100) + rest).toStdString())); },
              [&](TErrorBox* open) {
                // Makes sure the isolation mark U+2068 really is in the message; without it the
                // count below would prove nothing.
                QVERIFY(open->Message().contains(QChar(0x2068)));
                told = QAccessible::queryAccessibleInterface(open)->text(QAccessible::Description);
              });
    // The 100 letters exceed the limit of 40, so the quote is shortened. Counting the marks would
    // give more than 100, and cutting with them included would leave fewer than ten letters at an
    // end.
    QCOMPARE(told, "'" + alef.repeated(10) + u'…' + alef.repeated(10) + "' (100 characters)" + rest.mid(1));
  }

  void HugeMessageAlone() {
    const QString huge = "x" + QString(10 * 1024 * 1024, u'7');
    const SeenBox box = ExpectBox([&] { app_.ShowException(EConvertError(huge.toStdString())); });
    QVERIFY(box.linesFit);
    qInfo("error box for a 10 MB message opened after %lld ms (hang guard 30000 ms)", box.openedAfterMs);
    QVERIFY2(box.openedAfterMs < 30000, qPrintable(QString::number(box.openedAfterMs)));
  }

  void CaptionIsAtMost255Characters() {
    const QString longTitle(300, u'T');
    app_.SetTitle(longTitle);
    const SeenBox box = ExpectBox([&] { app_.ShowException(EConvertError("m")); });
    // Restored before the comparison, since a failing QCOMPARE returns at once and init() does not
    // reset the title that later tests expect.
    app_.SetTitle(kTitle);
    QCOMPARE(box.caption, longTitle.left(255));
  }

  void BoxOpensOverTheActiveWindow() {
    const SeenBox box = ExpectBox([&] { app_.ShowException(EConvertError("m")); });
    QVERIFY(box.seen);
    // Compares the usable area of the two screens, so it is the choice of screen that is tested,
    // not the exact position on it.
    QCOMPARE(F().screen()->availableGeometry(), box.screen);
  }

  // The OK button sits where the style puts a message box's buttons: in the
  // middle under the classic Windows style (`-style Windows`, and the
  // Windows build), at the trailing end under Fusion.
  void OkSitsWhereTheStyleAsks_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("centred");
    QTest::newRow("Windows") << "Windows" << true;
    QTest::newRow("Fusion") << "Fusion" << false;
  }
  void OkSitsWhereTheStyleAsks() {
    QFETCH(QString, style);
    QFETCH(bool, centred);
    // The name is kept, not the pointer, because setStyle deletes the style it replaces.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(style));
    QRect box;
    QRect ok;
    ExpectBox([&] { app_.ShowException(EOverflow()); },
              [&](TErrorBox* open) {
                box = open->rect();
                // The button's position is mapped into the box's own coordinates, as its geometry
                // alone is relative to its direct parent.
                ok = QRect(open->OkButton()->mapTo(open, QPoint(0, 0)), open->OkButton()->size());
              });
    // The style applies to the whole application, so it goes back before any check can leave the
    // function.
    QApplication::setStyle(QStyleFactory::create(before));
    const int offCentre = ok.center().x() - box.center().x();
    qInfo("OK at %d..%d in a box %d wide", ok.left(), ok.right(), box.width());
    if (centred) {
      // One pixel is allowed because the centres are whole numbers and may be rounded.
      QVERIFY2(std::abs(offCentre) <= 1, qPrintable(QString::number(offCentre)));
    } else {
      // An offset of at least half the button's width puts its left edge at about the middle of
      // the box or further right.
      QVERIFY2(offCentre >= ok.width() / 2, qPrintable(QString::number(offCentre)));
    }
  }

  // The close has to happen inside the loop, so a timer queues it before Run() starts. With the
  // form closed, init() could not make it active again for a further test.
  void ClosingTheWindowEndsTheLoop() {
    QTimer::singleShot(0, Form1, [] { Form1->close(); });  // once the loop runs
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(app_.Run(), 0);
    qInfo("the loop ended %lld ms after the window closed (hang guard 30000 ms)", clock.elapsed());
    QVERIFY(clock.elapsed() < 30000);
  }
};

}  // namespace kalvit

// The exit code comes from Qt Test and is 0 only when no test failed.
int main(int argc, char** argv) { return kalvit::RunShellTest<kalvit::ShellTest>(argc, argv); }

#include "shell_test.moc"
