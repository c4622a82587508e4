// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flat hint window (look and placement) and the hint timing.
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include "tests/flat/flat_fixture.h"
#include "window/flat/flat_hint.h"
#include "window/flat/flat_look.h"

namespace kalvit {
namespace {

// Tests where the hint goes, how it is drawn and when it comes and goes. Placement and look are
// checked without showing anything: PlaceHint gets a pointer, a size and a screen, and a prepared
// TFlatHintWindow is grabbed into an image. The timing tests use HintBench, where Enter and Leave
// send pointer events and ManualClock::Advance fires the timers that fall due, so 499 and 500 ms
// can be told apart without waiting. The last test runs on real timers.
const QRect kScreen(0, 0, 1024, 768);  // centre (511, 383)
const QColor kAmber(0xFF, 0xD2, 0x53);
const QString kButtonHint = QStringLiteral("点击这里进行换算");

// A window like the converter's: two hinted controls, a label without a hint.
struct HintBench {
  // Declared before the hint, so it is destroyed after it; the timers made by its factory keep a
  // pointer to it.
  ManualClock clock;
  QWidget window;
  // Needs window to exist already, so window must stay declared above its children, which it
  // deletes as their parent.
  QLineEdit* edit = new QLineEdit(&window);
  QPushButton* button = new QPushButton(QStringLiteral("换算(&C)"), &window);
  QLabel* label = new QLabel(QStringLiteral("摄氏(&C):"), &window);
  std::unique_ptr<TFlatHint> hint;

  HintBench() {
    edit->setToolTip(QStringLiteral("输入/显示换算的数值"));
    button->setToolTip(kButtonHint);
    edit->setGeometry(46, 5, 146, 21);
    button->setGeometry(120, 76, 68, 25);
    label->setGeometry(4, 8, 40, 13);
    window.resize(195, 123);
    hint = std::make_unique<TFlatHint>(&window, clock.Factory());
    // A fixed pointer and screen keep the expected positions independent of the machine's real
    // mouse and monitor.
    hint->SetPointerSource([] { return QPoint(300, 200); });
    hint->SetScreenRect(kScreen);
  }
  bool Showing() const { return hint->IsHintShowing(); }
  QString Shown() const { return hint->HintWindow()->Text(); }
};

}  // namespace

class FlatHintTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- placement ----
  void Placement_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<bool>("stripOnLeft");
    QTest::addColumn<bool>("arrowAtTop");
    // top-left quarter: down-right, 12 off
    QTest::newRow("top-left quarter") << QPoint(100, 100) << QPoint(112, 112) << true << true;
    // In the other three quarters the gap is 5, not 12: x = 900 - 80 - 5 = 815 and y = 100 + 5 =
    // 105.
    QTest::newRow("top-right quarter") << QPoint(900, 100) << QPoint(815, 105) << false << true;
    QTest::newRow("bottom-left quarter") << QPoint(100, 700) << QPoint(105, 675) << true << false;
    // Above the pointer the height counts too: y = 700 - 20 - 5 = 675.
    QTest::newRow("bottom-right quarter") << QPoint(900, 700) << QPoint(815, 675) << false << false;
    // the centre column and row count as the right and lower halves
    QTest::newRow("just left of centre") << QPoint(510, 382) << QPoint(522, 394) << true << true;
    // One pixel on from the row above, both axes flip: 511 - 85 = 426 and 383 - 25 = 358.
    QTest::newRow("at the centre") << QPoint(511, 383) << QPoint(426, 358) << false << false;
    QTest::newRow("near the top-right corner") << QPoint(1020, 2) << QPoint(935, 7) << false << true;
  }
  void Placement() {
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, topLeft);
    QFETCH(bool, stripOnLeft);
    QFETCH(bool, arrowAtTop);
    const HintPlacement placement = PlaceHint(pointer, QSize(80, 20), kScreen);
    QCOMPARE(placement.topLeft, topLeft);
    QCOMPARE(placement.stripOnLeft, stripOnLeft);
    QCOMPARE(placement.arrowAtTop, arrowAtTop);
  }

  void PlacementOnAnOffsetScreen() {
    // The centre column is 1423 here, so x 1100 is in the left half. Halving the width without the
    // screen's offset would give 400 and put the hint on the wrong side.
    const HintPlacement placement = PlaceHint(QPoint(1100, 50), QSize(80, 20), QRect(1024, 0, 800, 600));
    QCOMPARE(placement.topLeft, QPoint(1112, 62));
  }

  // ---- look ----
  void FrameBodyAndStripOnTheLeftForAPointerLeftOfTheHint() {
    TFlatHintWindow window;
    // The size has to be known first, since the placement depends on it, and the placement decides
    // the side of the strip and the arrow.
    window.PrepareHint(PlaceHint(QPoint(100, 100), window.HintSize(kButtonHint), kScreen), kButtonHint);
    const QImage image = window.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    QVERIFY(h >= 17);
    for (int x = 0; x < w; ++x) {
      QCOMPARE(At(image, x, 0), QString("#000000"));
      QCOMPARE(At(image, x, h - 1), QString("#000000"));
    }
    for (int y = 0; y < h; ++y) {
      QCOMPARE(At(image, 0, y), QString("#000000"));
      QCOMPARE(At(image, w - 1, y), QString("#000000"));
    }
    // amber strip x 1..14 (below the arrow), white body from 15 on
    for (int x = 1; x <= 14; ++x) QCOMPARE(At(image, x, h - 2), kAmber.name());
    // Column 0 is frame and 1 to 14 are strip, so 15 is the first column of the body.
    QCOMPARE(At(image, 15, h - 2), QString("#ffffff"));
    QCOMPARE(At(image, w - 2, 1), QString("#ffffff"));
    QCOMPARE(At(image, w - 2, h - 2), QString("#ffffff"));
    // arrow in the top-left corner of the strip, pointing up-left
    QCOMPARE(At(image, 4, 4), QString("#000000"));
    QCOMPARE(At(image, 12, 4), kAmber.name());
  }

  void StripOnTheRightForAPointerRightOfTheHint() {
    TFlatHintWindow window;
    // A pointer in the bottom-right quarter puts the strip on the right and the arrow at the
    // bottom.
    window.PrepareHint(PlaceHint(QPoint(900, 700), window.HintSize(kButtonHint), kScreen), kButtonHint);
    const QImage image = window.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // The mirror image of columns 1 to 14: column x on the left answers to w - 1 - x here.
    for (int x = w - 15; x <= w - 2; ++x) QCOMPARE(At(image, x, 1), kAmber.name());  // above the arrow
    QCOMPARE(At(image, w - 16, 1), QString("#ffffff"));
    QCOMPARE(At(image, 1, 1), QString("#ffffff"));
    QCOMPARE(At(image, 1, h - 2), QString("#ffffff"));
    // arrow in the bottom-right corner, pointing down-right
    QCOMPARE(At(image, w - 5, h - 5), QString("#000000"));
    QCOMPARE(At(image, w - 5, 1), kAmber.name());
  }

  void ShortHintSizesToItsText() {
    TFlatHintWindow window;
    const int text = QFontMetrics(FormFont()).horizontalAdvance(kButtonHint);
    // Two frame columns, the 14 of the strip and 6 around the text, 3 on each side; the text
    // therefore starts at 1 + 14 + 3 = 18.
    QCOMPARE(window.HintSize(kButtonHint).width(), 2 + 14 + 6 + text);
    // frame, 2 pixels above and below the text, one line
    const int line = QFontMetrics(FormFont()).height();
    QVERIFY(window.HintSize(kButtonHint).height() >= 2 + 4 + line);
    // Leaves 2 pixels of play: with a font height of 13 the hint may be 19 to 21 high.
    QVERIFY(window.HintSize(kButtonHint).height() <= 2 + 4 + line + 2);
  }

  void LongTextWrapsAt178Pixels() {
    TFlatHintWindow window;
    QCOMPARE(window.TextWidth(), 178);
    const QString text = QStringLiteral("将摄氏度换算成华氏度，将华氏度换算成摄氏度，再将摄氏度换算成华氏度");
    // Guards the test itself: text that fits on one line would prove nothing about wrapping.
    QVERIFY(QFontMetrics(FormFont()).horizontalAdvance(text) > 178);
    window.PrepareHint(PlaceHint(QPoint(100, 100), window.HintSize(text), kScreen), text);
    const QImage image = window.grab().toImage();
    // MaxHintWidth, less what is left over where the line breaks (under one character)
    QVERIFY2(image.width() <= 200 && image.width() > 200 - 11, qPrintable(QString::number(image.width())));
    // At least two lines: with a font height of 13 that is 2 + 4 + 26 = 32.
    QVERIFY(image.height() >= 2 + 4 + 2 * QFontMetrics(FormFont()).height());
    // Text ink stays within 178 pixels of the text's left edge (x 18..195).
    const QRect textRect = window.TextRect();
    QCOMPARE(textRect.left(), 18);
    int rightmostInk = 0;
    for (int y = 1; y < image.height() - 1; ++y) {
      // Starts at the body, since the amber strip would count as ink too.
      for (int x = 15; x < image.width() - 1; ++x) {
        if (image.pixelColor(x, y).name() != "#ffffff") rightmostInk = std::max(rightmostInk, x);
      }
    }
    // The lower bound shows that the lines really use the width and do not break early; the upper
    // one that nothing runs past it.
    QVERIFY2(rightmostInk > 18 + 120, qPrintable(QString::number(rightmostInk)));
    QVERIFY2(rightmostInk < 18 + 178, qPrintable(QString::number(rightmostInk)));
  }

  void PopUpNeverTakesTheFocus() {
    TFlatHintWindow window;
    QVERIFY(window.windowFlags().testFlag(Qt::ToolTip));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(window.focusPolicy(), Qt::NoFocus);
    QCOMPARE(window.font().pixelSize(), 11);
    QCOMPARE(window.font().families(), FormFontFamilies());
  }

  void ShownHintDoesNotStealActivation() {
    HintBench bench;
    bench.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    Enter(bench.button);
    bench.clock.Advance(500);
    QVERIFY(bench.Showing());
    // Lets pending activation events arrive before the checks. The hint hides when the window is
    // deactivated, so it must still be showing as well.
    QCoreApplication::processEvents();
    QVERIFY(bench.window.isActiveWindow());
    QVERIFY(bench.Showing());
  }

  // ---- timing ----
  void ShowsAfter500Milliseconds() {
    HintBench bench;
    Enter(bench.button);
    // Advance fires a timer when its due time is reached, so 499 must leave the hint hidden and
    // the next millisecond must show it.
    bench.clock.Advance(499);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(1);
    QVERIFY(bench.Showing());
    QCOMPARE(bench.Shown(), kButtonHint);
    // Twelve pixels right of and below the pointer, as in the placement table.
    QCOMPARE(bench.hint->HintWindow()->pos(), QPoint(312, 212));  // pointer (300, 200), top-left quarter
  }

  void HidesAfter5000Milliseconds() {
    HintBench bench;
    Enter(bench.button);
    bench.clock.Advance(500);
    // The 5000 ms count from the moment the hint appears, so it is due to go at 5500 on the clock,
    // and this stops at 5499.
    bench.clock.Advance(4999);
    QVERIFY(bench.Showing());
    bench.clock.Advance(1);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(60000);  // not again on the same control
    QVERIFY(!bench.Showing());
  }

  void MovingOnFromAShowingHintTakes25Milliseconds() {
    HintBench bench;
    Enter(bench.button);
    bench.clock.Advance(500);
    QVERIFY(bench.Showing());
    // No time passes between leaving and entering, so the short pause still applies.
    Leave(bench.button);  // onto the window, then straight into the edit
    Enter(bench.edit);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(24);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(1);
    QVERIFY(bench.Showing());
    QCOMPARE(bench.Shown(), bench.edit->toolTip());
  }

  void DirectMoveBetweenHintedControlsTakes25Milliseconds() {
    HintBench bench;
    Enter(bench.edit);
    bench.clock.Advance(500);
    // No Leave is sent first: entering another control must end the old hint by itself.
    Enter(bench.button);
    bench.clock.Advance(24);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(1);
    QCOMPARE(bench.Shown(), kButtonHint);
    QVERIFY(bench.Showing());
  }

  void CrossingABareSpotSlowlyWaitsTheFullPause() {
    HintBench bench;
    Enter(bench.button);
    bench.clock.Advance(500);
    Leave(bench.button);
    // Those 25 ms use up the short pause, so the edit below needs the full 500, unlike a move that
    // crosses the window at once.
    bench.clock.Advance(25);  // over the bare window for the short pause
    Enter(bench.edit);
    bench.clock.Advance(499);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(1);
    QVERIFY(bench.Showing());
  }

  void MovingOnWhileNothingShowsWaitsTheFullPause() {
    HintBench bench;
    Enter(bench.edit);
    bench.clock.Advance(300);
    Enter(bench.button);  // the edit's hint never showed
    // The pause starts again at the second entry. A timer left over from the edit would be due 200
    // ms from here and be caught by this check.
    bench.clock.Advance(499);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(1);
    QCOMPARE(bench.Shown(), kButtonHint);
  }

  void ControlWithoutHintShowsNone() {
    HintBench bench;
    Enter(bench.label);
    bench.clock.Advance(10000);
    QVERIFY(!bench.Showing());
    // The window itself has no tool tip either, so resting on it must not bring up a child's hint.
    Enter(&bench.window);
    bench.clock.Advance(10000);
    QVERIFY(!bench.Showing());
  }

  void LeavingTheControlHidesTheHint() {
    HintBench bench;
    Enter(bench.button);
    bench.clock.Advance(600);
    QVERIFY(bench.Showing());
    Leave(bench.button);
    QVERIFY(!bench.Showing());
    // Goes far past both pauses to show that leaving also left no timer running that could bring
    // the hint back.
    bench.clock.Advance(10000);
    QVERIFY(!bench.Showing());
  }

  void AKeyCancelsAPendingHint() {
    HintBench bench;
    Enter(bench.button);
    bench.clock.Advance(200);
    // The key goes to the edit while the button's hint is pending: typing elsewhere in the window
    // cancels it too.
    QTest::keyClick(bench.edit, Qt::Key_5);
    bench.clock.Advance(10000);
    QVERIFY(!bench.Showing());
  }

  void AKeyTakesAShowingHintAway() {
    HintBench bench;
    Enter(bench.button);
    bench.clock.Advance(500);
    QVERIFY(bench.Showing());
    // A lone modifier is enough, and the press counts without waiting for the release.
    QTest::keyPress(bench.button, Qt::Key_Shift);
    QVERIFY(!bench.Showing());
    bench.clock.Advance(10000);
    QVERIFY(!bench.Showing());
    Enter(bench.edit);  // another control starts afresh
    bench.clock.Advance(500);
    QVERIFY(bench.Showing());
  }

  void AMouseButtonTakesTheHintAway() {
    HintBench bench;
    Enter(bench.edit);
    bench.clock.Advance(500);
    QTest::mousePress(bench.edit, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!bench.Showing());
  }

  void AnActivationChangeTakesTheHintAway() {
    HintBench bench;
    Enter(bench.edit);
    bench.clock.Advance(500);
    QVERIFY(bench.Showing());
    // Made by hand and sent to the owner, so the test needs no second window to take the
    // activation.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&bench.window, &deactivate);
    QVERIFY(!bench.Showing());
  }

  void QtTooltipsAreSwallowed() {
    HintBench bench;
    // The button has a tool tip, so Qt would show its own window for this event if the hint did
    // not consume it.
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), bench.button->mapToGlobal(QPoint(3, 3)));
    QVERIFY(QCoreApplication::sendEvent(bench.button, &help));
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(QToolTip::text().isEmpty());
  }

  void RemovedWithItsOwner() {
    auto window = std::make_unique<QWidget>();
    auto* button = new QPushButton(window.get());
    button->setToolTip(kButtonHint);
    ManualClock clock;
    // Not kept in a variable because the window owns the hint and deletes it.
    new TFlatHint(window.get(), clock.Factory());
    // The clock's list still points at the timers that went with the hint, so it must not be
    // advanced after this.
    window.reset();  // the filter leaves with its owner
    QWidget other;
    other.setToolTip(kButtonHint);
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), QPoint(3, 3));
    // Goes to a widget the hint never knew, which would reach an application-wide filter left
    // behind.
    QCoreApplication::sendEvent(&other, &help);  // handled by Qt again, no crash
    // Clears what Qt may have put up, so that no tool tip stays for the tests that follow.
    QToolTip::hideText();
  }

  void QtTimersDriveTheDefaultHint() {
    QWidget window;
    auto* button = new QPushButton(&window);
    button->setToolTip(kButtonHint);
    // Without a factory the hint makes its own timers, which need a running event loop.
    TFlatHint hint(&window);
    hint.SetPointerSource([] { return QPoint(50, 50); });
    Enter(button);
    QVERIFY(!hint.IsHintShowing());
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop and returns as soon as the hint shows, so the limit costs time just on
    // failure. The real delay is printed, not checked, because a busy machine may stretch it.
    QTRY_VERIFY_WITH_TIMEOUT(hint.IsHintShowing(), 30000);
    qInfo("the hint showed %lld ms after the pointer entered (500 ms by design; hang guard 30000 ms)", clock.elapsed());
    QCOMPARE(hint.HintWindow()->Text(), kButtonHint);
  }
};

}  // namespace kalvit

QTEST_MAIN(kalvit::FlatHintTest)
#include "flat_hint_test.moc"
