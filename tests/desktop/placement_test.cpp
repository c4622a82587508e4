// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the main window starts: at its designed position 349, 236 where it
// fits, otherwise moved just far enough to lie inside the screen's available
// area. The rule as a table, then the real window on a virtual X screen:
//   placement_test LargeScreenKeepsTheDesignedPosition   (1280 x 1024, scale 1)
//   placement_test SmallScreenHoldsTheWholeWindow        (640 x 480, scale 2)
#include <QScreen>
#include <QtTest>

#include "app/gui/application.h"
#include "app/gui/placement.h"
#include "window/unit_wd.h"

namespace kalvit {

extern TForm1* Form1;
TForm1* Form1 = nullptr;

namespace {

const QPoint kDesigned(349, 236);

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class PlacementTest : public QObject {
  Q_OBJECT

 public:
  explicit PlacementTest(TApplication& app) : app_(app) {}

 private:
  TApplication& app_;

  // Shows the program's window as its entry does and returns its frame and
  // the available area of its screen.
  std::pair<QRect, QRect> ShownWindow() {
    if (Form1 == nullptr) {
      app_.SetTitle(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"));
      app_.CreateForm(Form1);
      app_.ShowMainForm();
    }
    if (!QTest::qWaitForWindowExposed(Form1)) return {};
    return {Form1->frameGeometry(), Form1->screen()->availableGeometry()};
  }

 private slots:
  void FittedPosition_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QRect window(kDesigned, QSize(203, 150));
    QTest::newRow("fits: designed position kept") << window << QRect(0, 0, 1280, 1024) << kDesigned;
    QTest::newRow("touches the right and bottom edges: kept")
        << QRect(1077, 874, 203, 150) << QRect(0, 0, 1280, 1024) << QPoint(1077, 874);
    QTest::newRow("one pixel past the right edge: one pixel left")
        << QRect(1078, 874, 203, 150) << QRect(0, 0, 1280, 1024) << QPoint(1077, 874);
    QTest::newRow("800x600 at scale 2 (400x300): past both edges")
        << window << QRect(0, 0, 400, 300) << QPoint(197, 150);
    QTest::newRow("past the right edge only") << window << QRect(0, 0, 500, 1000) << QPoint(297, 236);
    QTest::newRow("past the bottom edge only") << window << QRect(0, 0, 1000, 300) << QPoint(349, 150);
    QTest::newRow("above and left of an area below a panel")
        << QRect(-50, -10, 203, 150) << QRect(0, 30, 800, 570) << QPoint(0, 30);
    QTest::newRow("second monitor: only the bottom edge moves")
        << QRect(1300, 700, 203, 150) << QRect(1280, 0, 1024, 768) << QPoint(1300, 618);
    QTest::newRow("window larger than the area: top-left corner on the area's")
        << window << QRect(0, 0, 100, 100) << QPoint(0, 0);
  }
  void FittedPosition() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(kalvit::FittedPosition(frame, area), expected);
  }

  void LargeScreenKeepsTheDesignedPosition() {
    const auto [frame, area] = ShownWindow();
    QVERIFY2(area.contains(QRect(kDesigned, frame.size())), qPrintable("screen too small: " + Describe(area)));
    QCOMPARE(frame.topLeft(), kDesigned);
  }

  void SmallScreenHoldsTheWholeWindow() {
    const auto [frame, area] = ShownWindow();
    QVERIFY2(!area.contains(QRect(kDesigned, frame.size())), qPrintable("screen too large: " + Describe(area)));
    QVERIFY2(area.contains(frame), qPrintable(Describe(frame) + " not inside " + Describe(area)));
    // Moved just far enough: against the edges it would have crossed.
    QCOMPARE(frame.right(), area.right());
    QCOMPARE(frame.bottom(), area.bottom());
  }
};

}  // namespace kalvit

int main(int argc, char** argv) {
  kalvit::TApplication app(argc, argv);
  kalvit::PlacementTest test(app);
  return QTest::qExec(&test, argc, argv);
}

#include "placement_test.moc"
