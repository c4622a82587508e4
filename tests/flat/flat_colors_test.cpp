// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// lighten and darken of the flat look, channel by channel.
#include <QtTest>

#include "window/flat/flat_colors.h"

namespace kalvit {

// Checks the colour arithmetic of Lighten, LightenChannel, Darken and Shade against results worked
// out by hand. Each table-driven test has a _data slot that fills rows, and Qt Test runs the slot
// of the same name once for each row, fetching the columns by name. The rows fix the formulas, the
// rounding of halves to the even number and the limits 0 and 255. No state is shared between
// tests, so rows can be added or reordered freely.
class FlatColorsTest : public QObject {
  Q_OBJECT

 private slots:
  void LightenChannelRounds_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("expected");
    // The step is (255 - channel) * percent / 100, rounded and then added: channel 212 at 16 %
    // gives 43 * 0.16 = 6.88, so 7, and 219.
    QTest::newRow("step 0 at 0 %") << 100 << 0 << 100;
    QTest::newRow("all the way at 100 %") << 7 << 100 << 255;
    QTest::newRow("255 stays") << 255 << 60 << 255;
    // The ties tell half-to-even from half-up: 255 * 0.30 = 76.5 must give 76, where half-up would
    // give 77.
    QTest::newRow("tie 76.5 rounds to even 76") << 0 << 30 << 76;
    QTest::newRow("tie 63.5 rounds to even 64") << 128 << 50 << 192;
    QTest::newRow("tie 2.5 rounds to even 2") << 250 << 50 << 252;
    QTest::newRow("tie 1.5 rounds to even 2") << 252 << 50 << 254;
    QTest::newRow("exact 127") << 1 << 50 << 128;
    QTest::newRow("6.88 rounds up to 7") << 212 << 16 << 219;
    QTest::newRow("131.4 rounds down to 131") << 36 << 60 << 167;
    QTest::newRow("59.7 rounds up to 60") << 56 << 30 << 116;
    // 55 * 1.5 = 82.5 would take 200 well past 255, so the sum is limited, not the percent alone.
    QTest::newRow("over 100 % clamps to 255") << 200 << 150 << 255;
    QTest::newRow("negative percent darkens, tie -0.5 to even 0") << 254 << -50 << 254;
    QTest::newRow("below -100 % clamps to 0") << 10 << -300 << 0;
  }
  void LightenChannelRounds() {
    QFETCH(int, channel);
    QFETCH(int, percent);
    QFETCH(int, expected);
    QCOMPARE(LightenChannel(channel, percent), expected);
  }

  void LightenMovesEachChannel_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("expected");
    // Each channel has its own distance to 255: 43, 47 and 55 at 16 % give steps of 7, 8 and 9.
    QTest::newRow("clBtnFace 16 %") << QColor(0xD4, 0xD0, 0xC8) << 16 << QColor(0xDB, 0xD8, 0xD1);
    QTest::newRow("clBtnFace 40 %") << QColor(0xD4, 0xD0, 0xC8) << 40 << QColor(0xE5, 0xE3, 0xDE);
    QTest::newRow("clHighlight 60 %") << QColor(0x0A, 0x24, 0x6A) << 60 << QColor(0x9D, 0xA7, 0xC3);
    QTest::newRow("clBtnShadow 30 %") << QColor(0x80, 0x80, 0x80) << 30 << QColor(0xA6, 0xA6, 0xA6);
    QTest::newRow("crimson 30 %") << QColor(0x97, 0x29, 0x38) << 30 << QColor(0xB6, 0x69, 0x74);
    QTest::newRow("black 30 %, ties to even") << QColor(0, 0, 0) << 30 << QColor(0x4C, 0x4C, 0x4C);
  }
  void LightenMovesEachChannel() {
    QFETCH(QColor, color);
    QFETCH(int, percent);
    QFETCH(QColor, expected);
    // name() gives "#rrggbb" and leaves alpha out, so alpha needs its own test below.
    QCOMPARE(Lighten(color, percent).name(), expected.name());
  }

  void LightenKeepsAlpha() { QCOMPARE(Lighten(QColor(0, 0, 0, 77), 50).alpha(), 77); }

  void DarkenSubtractsAndClamps_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QColor>("expected");
    // green loses two less than red and blue
    QTest::newRow("clBtnFace 60") << QColor(0xD4, 0xD0, 0xC8) << 60 << QColor(0x98, 0x96, 0x8C);
    // 128 - 50 = 78 (0x4E) for red and blue, 128 - 48 = 80 (0x50) for green.
    QTest::newRow("clBtnShadow 50") << QColor(0x80, 0x80, 0x80) << 50 << QColor(0x4E, 0x50, 0x4E);
    QTest::newRow("light highlight 50") << QColor(0x9D, 0xA7, 0xC3) << 50 << QColor(0x6B, 0x77, 0x91);
    QTest::newRow("clamps at 0") << QColor(0x10, 0x20, 0x05) << 60 << QColor(0x00, 0x00, 0x00);
    // Green 0x3A is 58, and 58 - (60 - 2) is exactly 0, the last value before the clamp acts.
    QTest::newRow("green exactly reaches 0") << QColor(0x40, 0x3A, 0x40) << 60 << QColor(0x04, 0x00, 0x04);
    QTest::newRow("amount 0 brightens green by 2") << QColor(10, 20, 30) << 0 << QColor(10, 22, 30);
    // Green would become 254 + 2 = 256, so Darken needs the upper limit as well as the lower one.
    QTest::newRow("green clamps at 255") << QColor(0xFF, 0xFE, 0xFF) << 0 << QColor(0xFF, 0xFF, 0xFF);
  }
  void DarkenSubtractsAndClamps() {
    QFETCH(QColor, color);
    QFETCH(int, amount);
    QFETCH(QColor, expected);
    QCOMPARE(Darken(color, amount).name(), expected.name());
  }

  // Lighten's mirror towards black, with the same rounding of the step.
  void ShadeMovesEachChannelTowardsBlack_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("dark face 40 %: steps 19.6, 21.6, 23.6")
        << QColor(0x31, 0x36, 0x3B) << 40 << QColor(0x1D, 0x20, 0x23);
    QTest::newRow("dark face 16 %: steps 7.84, 8.64, 9.44")
        << QColor(0x31, 0x36, 0x3B) << 16 << QColor(0x29, 0x2D, 0x32);
    // Here the step is channel * percent / 100 and is subtracted: 5 * 0.5 = 2.5 rounds to 2 and
    // leaves 3. Rounding the result instead of the step would give 2.
    QTest::newRow("tie 2.5 rounds to even 2") << QColor(5, 5, 5) << 50 << QColor(3, 3, 3);
    QTest::newRow("tie 1.5 rounds to even 2") << QColor(3, 3, 3) << 50 << QColor(1, 1, 1);
    QTest::newRow("black stays") << QColor(0, 0, 0) << 40 << QColor(0, 0, 0);
    QTest::newRow("all the way at 100 %") << QColor(0xFF, 0x80, 0x01) << 100 << QColor(0, 0, 0);
    QTest::newRow("0 % changes nothing") << QColor(0x12, 0x34, 0x56) << 0 << QColor(0x12, 0x34, 0x56);
  }
  void ShadeMovesEachChannelTowardsBlack() {
    QFETCH(QColor, color);
    QFETCH(int, percent);
    QFETCH(QColor, expected);
    QCOMPARE(Shade(color, percent).name(), expected.name());
    // Run with the percent of each row, so alpha 77 must survive even the full 100 % shade.
    QCOMPARE(Shade(QColor(10, 20, 30, 77), percent).alpha(), 77);
  }
};

}  // namespace kalvit

QTEST_GUILESS_MAIN(kalvit::FlatColorsTest)
#include "flat_colors_test.moc"
