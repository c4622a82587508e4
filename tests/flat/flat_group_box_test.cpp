// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flat group box: fill, thin outline, the gap behind the caption, and a
// caption accelerator that never acts.
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "tests/flat/flat_fixture.h"
#include "window/flat/flat_group_box.h"
#include "window/flat/flat_look.h"

namespace kalvit {
namespace {

// Renders the group box off screen and compares single pixels with the expected border and window
// colours. DesignedBox gives each drawing test a fresh box with fixed palette, font and size, so
// coordinates such as x 96 and y 56 are its last column and row. TopLineY and CaptionRect, asked
// of the box itself, say where the outline is broken. The last two tests put the box into a shown
// window instead, because focus and accelerators need an active one.
const QColor kBorder(0xA0, 0x96, 0x83);
const QColor kWindow(0xD4, 0xD0, 0xC8);
const QString kCaption = QStringLiteral("转换方式(&F)");

// FlatGroupBox1 as designed: 97 x 57, the window's font and colours.
std::unique_ptr<TFlatGroupBox> DesignedBox(const QString& caption = kCaption) {
  auto box = std::make_unique<TFlatGroupBox>(caption);
  box->setPalette(ClassicPalette());
  box->setFont(FormFont());
  box->resize(97, 57);
  return box;
}

}  // namespace

class FlatGroupBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void OutlineRunsOnAllFourSides() {
    auto box = DesignedBox();
    const QImage image = box->grab().toImage();
    const int top = box->TopLineY();
    // The top line runs through the middle of the caption's height: a font height of 13 puts it at
    // y 6.
    QCOMPARE(top, QFontMetrics(FormFont()).height() / 2);
    for (int y = top; y < 57; ++y) {
      QCOMPARE(At(image, 0, y), kBorder.name());   // left
      QCOMPARE(At(image, 96, y), kBorder.name());  // right
    }
    for (int x = 0; x < 97; ++x) QCOMPARE(At(image, x, 56), kBorder.name());  // bottom
    // top, left of the caption (x 0..9) and right of it
    for (int x = 0; x < TFlatGroupBox::kCaptionLeft; ++x) QCOMPARE(At(image, x, top), kBorder.name());
    // QRect::right() is the last column inside the caption, so the line resumes one further on.
    for (int x = box->CaptionRect().right() + 1; x < 97; ++x) QCOMPARE(At(image, x, top), kBorder.name());
  }

  void TopLineIsBrokenBehindTheCaption() {
    auto box = DesignedBox();
    const QImage image = box->grab().toImage();
    const QRect caption = box->CaptionRect();
    QCOMPARE(caption.left(), 10);
    // Makes sure the loop below has a real gap to look at; an empty caption rectangle would pass
    // it unseen.
    QVERIFY(caption.width() > 40);
    for (int x = caption.left(); x <= caption.right(); ++x) {
      // Either fill or caption ink may be here, so the check just rules out the border colour.
      QVERIFY2(At(image, x, box->TopLineY()) != kBorder.name(), qPrintable(QString::number(x)));
    }
  }

  void FilledWithTheWindowColourWithoutA3DEdge() {
    auto box = DesignedBox();
    const QImage image = box->grab().toImage();
    // above the top line, inside the outline, and just inside each side
    QCOMPARE(At(image, 2, 1), kWindow.name());
    QCOMPARE(At(image, 95, 1), kWindow.name());
    // A bevel would show as a lighter or darker line right beside the outline, hence columns 1 and
    // 95 and, below, row 55.
    for (int y = box->TopLineY() + 1; y < 56; ++y) {
      QCOMPARE(At(image, 1, y), kWindow.name());
      QCOMPARE(At(image, 95, y), kWindow.name());
    }
    for (int x = 1; x < 96; ++x) QCOMPARE(At(image, x, 55), kWindow.name());
    QCOMPARE(At(image, 48, 30), kWindow.name());
  }

  void OutlineFollowsColorBorder() {
    auto box = DesignedBox();
    box->SetColorBorder(QColor(0x12, 0x34, 0x56));
    QCOMPARE(box->property("ColorBorder").value<QColor>().name(), QString("#123456"));
    // Row 40 is well below the top line, so x 0 is on the left side of the outline.
    QCOMPARE(At(box->grab().toImage(), 0, 40), QString("#123456"));
  }

  void CaptionIsDrawnWithItsAcceleratorUnderlined() {
    // The two captions differ in the ampersand alone, which is not drawn, so any pixel that
    // differs belongs to the underline.
    auto marked = DesignedBox();
    auto plain = DesignedBox(QStringLiteral("转换方式(F)"));
    const QImage withMark = marked->grab().toImage();
    const QImage without = plain->grab().toImage();
    QVERIFY(withMark != without);
    // The difference (the underline) lies under the caption, in its last third.
    const QRect caption = marked->CaptionRect();
    for (int y = 0; y < 57; ++y) {
      for (int x = 0; x < 97; ++x) {
        if (withMark.pixel(x, y) == without.pixel(x, y)) continue;
        QVERIFY2(caption.contains(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
        // The "(F)" ends the caption. With left 10 and width 60 the underline must lie beyond x
        // 50.
        QVERIFY(x > caption.left() + caption.width() * 2 / 3);
        QVERIFY(y > caption.center().y());
      }
    }
    // Some caption pixels are text-dark.
    bool dark = false;
    for (int x = caption.left(); x <= caption.right(); ++x) {
      // value() is the largest of red, green and blue: 212 for the fill and 160 for the border, so
      // a value under 100 can come from the text alone.
      for (int y = caption.top(); y <= caption.bottom(); ++y) dark |= withMark.pixelColor(x, y).value() < 100;
    }
    QVERIFY(dark);
  }

  void FocusAndHoverChangeNothing() {
    QWidget window;
    window.setPalette(ClassicPalette());
    auto* box = new TFlatGroupBox(kCaption, &window);
    box->setFont(FormFont());
    box->setGeometry(11, 59, 97, 57);
    box->setFocusPolicy(Qt::StrongFocus);
    window.resize(195, 123);
    const QImage before = box->grab().toImage();
    // Set by hand, so the box counts as hovered without a real pointer over it.
    box->setAttribute(Qt::WA_UnderMouse);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // Without this the comparison below would also pass for a box that never got the focus.
    QVERIFY(box->hasFocus());
    QCOMPARE(box->grab().toImage(), before);
  }

  void TitleKeepsTheCaptionButGrabsNoShortcut() {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* label = new QLabel(QStringLiteral("华氏(&F):"), &window);
    label->setBuddy(edit);
    // The box's caption and the label's both mark F, which would make Alt+F ambiguous if the box
    // registered it too.
    auto* box = new TFlatGroupBox(kCaption, &window);
    QCOMPARE(box->title(), kCaption);
    QCOMPARE(box->property("title").toString(), kCaption);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Alt+F always reaches the label's buddy: no second owner of the key to alternate with.
    for (int press = 0; press < 3; ++press) {
      // Moves the focus away first, so each press has to bring it back to the edit by itself.
      other->setFocus();
      QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
      QVERIFY2(edit->hasFocus(), qPrintable(QString("press %1").arg(press)));
    }
  }
};

}  // namespace kalvit

QTEST_MAIN(kalvit::FlatGroupBoxTest)
#include "flat_group_box_test.moc"
