// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The convert glyph, the program icon and the window font.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSet>
#include <QtTest>

#include "window/flat/flat_look.h"
#include "window/flat/xp_style.h"

namespace kalvit {
namespace {

const QColor kCrimson(0x97, 0x29, 0x38);
const QColor kGlyphBackground(0xEB, 0xEA, 0xE1);
const QColor kDimmedCrimson(0xB6, 0x69, 0x74);  // lighten(#972938, 30)

// The arrow's crimson columns, row by row (rows 9 to 13 mirror 6 to 2).
QSet<int> CrimsonColumns(int row) {
  auto range = [](int from, int to) {
    QSet<int> columns;
    for (int c = from; c <= to; ++c) columns.insert(c);
    return columns;
  };
  switch (row <= 7 ? row : 15 - row) {
    case 2:
      return {8};
    case 3:
      return {8, 9};
    case 4:
      return range(2, 10);
    case 5:
      return range(2, 6) + range(8, 11);
    case 6:
      return range(2, 5) + range(8, 12);
    case 7:
      return range(2, 3) + range(11, 13);  // rows 7 and 8
    default:
      return {};  // rows 0, 1, 14, 15
  }
}

int CountCrimson() {
  int count = 0;
  for (int row = 0; row < 16; ++row) count += static_cast<int>(CrimsonColumns(row).size());
  return count;
}

}  // namespace

class FlatLookTest : public QObject {
  Q_OBJECT

 private slots:
  void GlyphAsStoredHasEveryPixelListed() {
    const QImage glyph = BitBtn1GlyphImage();
    QCOMPARE(glyph.size(), QSize(16, 16));
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        const QColor expected = CrimsonColumns(row).contains(column) ? kCrimson : kGlyphBackground;
        QCOMPARE(glyph.pixelColor(column, row).name(), expected.name());
      }
    }
  }

  // The glyph as the program has it: 70 crimson pixels, the rest background.
  void GlyphHas70CrimsonPixels() {
    const QImage glyph = BitBtn1GlyphImage();
    int crimson = 0;
    int background = 0;
    for (int row = 0; row < glyph.height(); ++row) {
      for (int column = 0; column < glyph.width(); ++column) {
        const QString pixel = glyph.pixelColor(column, row).name();
        crimson += pixel == kCrimson.name();
        background += pixel == kGlyphBackground.name();
      }
    }
    QCOMPARE(crimson, 70);
    QCOMPARE(background, 16 * 16 - 70);
    QCOMPARE(CountCrimson(), crimson);  // and the table above lists each of them
  }

  void GlyphBackgroundIsTransparent() {
    const QImage glyph = BitBtn1Glyph().toImage();
    QCOMPARE(glyph.size(), QSize(16, 16));
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        const QColor pixel = glyph.pixelColor(column, row);
        if (CrimsonColumns(row).contains(column)) {
          QCOMPARE(pixel.alpha(), 255);
          QCOMPARE(pixel.name(), kCrimson.name());
        } else {
          QCOMPARE(pixel.alpha(), 0);
        }
      }
    }
  }

  void DimmedGlyphIsLightenedThirtyPercent() {
    const QImage dimmed = DimmedGlyph(BitBtn1Glyph().toImage(), 30);
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        const QColor pixel = dimmed.pixelColor(column, row);
        if (CrimsonColumns(row).contains(column)) {
          QCOMPARE(pixel.name(), kDimmedCrimson.name());
        } else {
          QCOMPARE(pixel.alpha(), 0);
        }
      }
    }
  }

  void IconIs32By32WithAtMost16Colours() {
    const QImage icon = MainIconImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) colours.insert(icon.pixel(x, y));
    }
    QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    QVERIFY(colours.size() >= 4);
  }

  void IconIsAFlaskWithBlueLiquidOnTransparency() {
    const QImage icon = MainIconImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);  // corners are see-through
    QCOMPARE(icon.pixelColor(31, 31).alpha(), 0);
    QCOMPARE(icon.pixelColor(15, 22).name(), QString("#0000ff"));  // liquid in the bulb
    QCOMPARE(icon.pixelColor(15, 6).name(), QString("#ffffff"));   // glass neck
    QCOMPARE(icon.pixelColor(15, 30).name(), QString("#000000"));  // outline of the round bottom
    QVERIFY(!MainIcon().isNull());
    QVERIFY(MainIcon().availableSizes().contains(QSize(32, 32)));
  }

  void FormFontIsElevenPixelsFromInstalledFamilies() {
    const QFont font = FormFont();
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(font.families(), FormFontFamilies());
#ifdef Q_OS_WIN
    // Windows' own faces come first; a machine without them (wine) falls back
    // to the later ones. The face drawn is one of the list.
    QVERIFY2(FormFontFamilies().contains(QFontInfo(font).family()), qPrintable(QFontInfo(font).family()));
#else
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : FormFontFamilies()) {
      QVERIFY2(installed.contains(family), qPrintable(family + " is not installed"));
    }
    QCOMPARE(QFontInfo(font).family(), QString("Liberation Sans"));
#endif
  }

  // Designed sizes at 96 dpi: labels 40 x 13 and 39 x 13, radio buttons
  // 86 x 17 (circle and gap included), the button 68 x 25 with the glyph.
  void CaptionsFitTheirDesignedSizes_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("room");
    QTest::newRow("Label1") << QString("摄氏(&C):") << 40;
    QTest::newRow("Label2") << QString("华氏(&F):") << 39;
    QTest::newRow("RadioButton1 less circle") << QString("摄氏 -> 华氏") << 86 - 17;
    QTest::newRow("RadioButton2 less circle") << QString("华氏 -> 摄氏") << 86 - 17;
    QTest::newRow("BitBtn1 less glyph, gap, edges") << QString("换算(&C)") << 68 - 16 - 4 - 4;
    QTest::newRow("FlatGroupBox1 less caption inset") << QString("转换方式(&F)") << 97 - 10 - 2;
  }
  void CaptionsFitTheirDesignedSizes() {
    QFETCH(QString, caption);
    QFETCH(int, room);
    // No ink falls outside room x 13 pixels when drawn from the top-left corner.
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(FormFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 200, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption);
    painter.end();
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).value() < 200) ink |= QRect(x, y, 1, 1);
      }
    }
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.right() < room, qPrintable(QString("ink to x %1, room %2").arg(ink.right()).arg(room)));
    QVERIFY2(ink.bottom() < 13, qPrintable(QString("ink to y %1").arg(ink.bottom())));
    QVERIFY2(QFontMetrics(FormFont()).height() <= 13, "line height over 13");
  }
};

}  // namespace kalvit

QTEST_MAIN(kalvit::FlatLookTest)
#include "flat_look_test.moc"
