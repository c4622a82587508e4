// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// TXPMenu: which controls it takes over, and how the flat edits and button
// are drawn in each state.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>

#include "tests/flat/flat_fixture.h"
#include "window/flat/flat_group_box.h"
#include "window/flat/flat_look.h"
#include "window/flat/xp_menu.h"
#include "window/flat/xp_style.h"

namespace kalvit {
namespace {

// Expected colours for the classic palette (clBtnFace #D4D0C8, clHighlight
// #0A246A, clBtnShadow #808080).
const QString kWindow = "#d4d0c8";
// Darkening takes a fixed number of levels off, and in these constants green loses two fewer than
// red and blue: 212 - 60 = 152 (98), 208 - 58 = 150 (96), 200 - 60 = 140 (8c).
const QString kFrameIdle = "#98968c";      // darken(clBtnFace, 60)
const QString kFrameActive = "#9da7c3";    // lighten(clHighlight, 60)
// Lightening moves each channel that percentage of the way to 255, rounded: for red, 212 + 43 *
// 0.16 = 218.88, which gives 219 (db).
const QString kFace = "#dbd8d1";           // lighten(clBtnFace, 16)
const QString kFaceLit = "#e5e3de";        // lighten(clBtnFace, 40)
const QString kOutline = "#a6a6a6";        // lighten(clBtnShadow, 30)
const QString kEdge = "#4e504e";           // darken(clBtnShadow, 50)
// Lightened twice, with rounding after the first step: red goes 10 -> 157 (9d), then 157 + 98 *
// 0.3 = 186.4, which gives 186 (ba).
const QString kOutlineActive = "#bac1d5";  // lighten(lighten(clHighlight, 60), 30)
const QString kEdgeActive = "#6b7791";     // darken(lighten(clHighlight, 60), 50)
const QString kCrimson = "#972938";
const QString kDimmedCrimson = "#b66974";  // lighten(#972938, 30)

// The converter's window in miniature.
struct Form {
  // Held by value and declared first: members are initialised in declaration order, and the others
  // need it as parent. It deletes its children when the form goes, so the pointers below own
  // nothing.
  QWidget window;
  QLineEdit* edit1 = new QLineEdit(QStringLiteral("0"), &window);
  QLineEdit* edit2 = new QLineEdit(&window);
  QLabel* label = new QLabel(QStringLiteral("摄氏(&C):"), &window);
  TFlatGroupBox* box = new TFlatGroupBox(QStringLiteral("转换方式(&F)"), &window);
  // A child of the box, not of the window, so `box` must stay declared above it.
  QRadioButton* radio = new QRadioButton(QStringLiteral("摄氏 -> 华氏"), box);
  QPushButton* button = new QPushButton(QStringLiteral("换算(&C)"), &window);
  TXPMenu* menu = new TXPMenu(&window);

  // The palette and font are set here because the expected colours and the caption width depend on
  // them. The window stays hidden, which lets a test look at the controls before the first
  // activation.
  Form() {
    window.setPalette(ClassicPalette());
    window.setFont(FormFont());
    label->setGeometry(4, 8, 40, 13);
    edit1->setGeometry(46, 5, 146, 21);
    edit2->setGeometry(46, 31, 146, 21);
    box->setGeometry(11, 59, 97, 57);
    radio->setGeometry(7, 16, 86, 17);
    button->setGeometry(120, 76, 68, 25);
    button->setIcon(QIcon(BitBtn1Glyph()));
    button->setIconSize(QSize(16, 16));
    window.resize(195, 123);
  }
  void ShowActive() {
    window.show();
    // The window system may activate the window some time after show(), and the takeover waits for
    // that. Without this wait a grab could still show the old look.
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }
  // Where the glyph's top-left lands: the glyph and caption, 4 apart, centred.
  QPoint GlyphOrigin() const {
    const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    // 68, 25 and 16 repeat the button and icon sizes set in the constructor and must change with
    // them. With a caption 40 wide, x is (68 - 60) / 2 = 4; y is 9 / 2, cut to 4.
    return QPoint((68 - (16 + 4 + text)) / 2, (25 - 16) / 2);
  }
};

}  // namespace

// Every test builds its own window, so each starts with a menu that has not yet seen an
// activation. Pixel positions are relative to the grabbed control, not to the window.
class XPMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void TakesOverAtTheFirstActivationOnly() {
    Form form;
    QVERIFY(!form.menu->IsRestyled());
    QVERIFY(form.edit1->style() != form.menu->Style());
    form.ShowActive();
    QVERIFY(form.menu->IsRestyled());
    QCOMPARE(form.edit1->style(), form.menu->Style());
    QCOMPARE(form.edit2->style(), form.menu->Style());
    QCOMPARE(form.button->style(), form.menu->Style());
  }

  void LeavesGroupBoxRadioButtonsAndLabelsAlone() {
    Form form;
    form.ShowActive();
    QVERIFY(form.radio->style() != form.menu->Style());
    QVERIFY(form.box->style() != form.menu->Style());
    QVERIFY(form.label->style() != form.menu->Style());
    QVERIFY(form.window.style() != form.menu->Style());
  }

  void EditsLoseTheSunkenBorderHeight() {
    Form form;
    QCOMPARE(form.edit1->height(), 21);
    form.ShowActive();
    // Position and width stay; just the height drops by two.
    QCOMPARE(form.edit1->geometry(), QRect(46, 5, 146, 19));
    QCOMPARE(form.edit2->geometry(), QRect(46, 31, 146, 19));
    // the height holds when the window is widened
    form.edit1->setGeometry(46, 5, 246, 21);
    // 21 was asked for again, yet 19 comes back at once: the height is held against later layout
    // changes, not merely set at the takeover.
    QCOMPARE(form.edit1->height(), 19);
  }

  void EditFrameIdleFocusedAndHovered() {
    Form form;
    form.ShowActive();
    // Keeps the focus off edit1, so that its first picture is the idle one.
    form.edit2->setFocus();
    QVERIFY(form.edit2->hasFocus());
    const QImage idle = form.edit1->grab().toImage();
    QCOMPARE(idle.size(), QSize(146, 19));
    QCOMPARE(At(idle, 0, 0), QString("#000000"));  // plain border
    QCOMPARE(At(idle, 145, 18), QString("#000000"));
    QCOMPARE(At(idle, 1, 1), kFrameIdle);  // inner frame, every side
    QCOMPARE(At(idle, 144, 9), kFrameIdle);
    QCOMPARE(At(idle, 70, 17), kFrameIdle);
    // Far to the right of the short text "0", so no glyph pixel can be hit.
    QCOMPARE(At(idle, 140, 9), QString("#ffffff"));  // the white inside

    const QImage focused = form.edit2->grab().toImage();
    QCOMPARE(At(focused, 0, 9), QString("#000000"));
    QCOMPARE(At(focused, 1, 9), kFrameActive);
    QCOMPARE(At(focused, 144, 1), kFrameActive);

    // Qt derives the mouse-over state from this attribute, so hovering is simulated without moving
    // the real pointer. The focus is still on edit2, so the active colour here comes from hovering
    // alone.
    form.edit1->setAttribute(Qt::WA_UnderMouse);
    const QImage hovered = form.edit1->grab().toImage();
    QCOMPARE(At(hovered, 1, 9), kFrameActive);
    QCOMPARE(At(hovered, 70, 17), kFrameActive);
  }

  void ButtonFaceNormal() {
    Form form;
    form.ShowActive();
    // A focused button gets the active outline, so the focus is parked elsewhere.
    form.edit1->setFocus();
    const QImage image = form.button->grab().toImage();
    QCOMPARE(At(image, 0, 0), kWindow);    // rounded corner shows the window
    QCOMPARE(At(image, 66, 23), kWindow);  // the face's lower-right corner
    QCOMPARE(At(image, 2, 2), kFace);
    QCOMPARE(At(image, 65, 21), kFace);
    // The outlined body spans columns 0 to 66 and rows 0 to 23; column 67 and row 24 are left for
    // the darker edge.
    QCOMPARE(At(image, 1, 0), kOutline);  // outline, top, left, right, bottom
    QCOMPARE(At(image, 0, 12), kOutline);
    QCOMPARE(At(image, 66, 12), kOutline);
    QCOMPARE(At(image, 30, 23), kOutline);
    QCOMPARE(At(image, 67, 12), kEdge);  // edge right and bottom
    QCOMPARE(At(image, 30, 24), kEdge);
    QCOMPARE(At(image, 67, 0), kWindow);
  }

  void ButtonFaceHovered() {
    Form form;
    form.ShowActive();
    form.edit1->setFocus();
    form.button->setAttribute(Qt::WA_UnderMouse);
    const QImage image = form.button->grab().toImage();
    QCOMPARE(At(image, 2, 2), kFaceLit);
    QCOMPARE(At(image, 1, 0), kOutlineActive);
    QCOMPARE(At(image, 67, 12), kEdgeActive);
    QCOMPARE(At(image, 30, 24), kEdgeActive);
  }

  void ButtonFocusedKeepsItsFaceAndHasNoFocusRectangle() {
    Form form;
    form.ShowActive();
    form.button->setFocus();
    QVERIFY(form.button->hasFocus());
    const QImage image = form.button->grab().toImage();
    // Focus alone changes outline and edge but not the face; hovering lights the face as well.
    QCOMPARE(At(image, 2, 2), kFace);
    QCOMPARE(At(image, 1, 0), kOutlineActive);
    QCOMPARE(At(image, 67, 12), kEdgeActive);
    // no dotted rectangle: the face just inside the outline is plain
    for (int x = 2; x < 65; ++x) QCOMPARE(At(image, x, 2), kFace);
    for (int y = 2; y < 22; ++y) QCOMPARE(At(image, 2, y), kFace);
  }

  void ButtonPressedWithSpaceMovesTheEdgeLeftAndTop() {
    Form form;
    form.ShowActive();
    form.button->setFocus();
    // Pressed without a release, so the button is still down when it is grabbed. The key reaches
    // it because it has the focus.
    QTest::keyPress(form.button, Qt::Key_Space);
    QVERIFY(form.button->isDown());
    const QImage image = form.button->grab().toImage();
    QCOMPARE(At(image, 3, 3), kFaceLit);
    // The normal picture shifted by one pixel: the edge now takes column 0 and row 0, and the
    // outline runs from column 1 to column 67 and down to row 24.
    QCOMPARE(At(image, 0, 12), kEdgeActive);
    QCOMPARE(At(image, 30, 0), kEdgeActive);
    QCOMPARE(At(image, 1, 12), kOutlineActive);
    QCOMPARE(At(image, 67, 12), kOutlineActive);
    QCOMPARE(At(image, 30, 24), kOutlineActive);
    QTest::keyRelease(form.button, Qt::Key_Space);
  }

  void GlyphDimmedUntilThePointerIsOver() {
    Form form;
    form.ShowActive();
    const QPoint origin = form.GlyphOrigin();
    const QImage idle = form.button->grab().toImage();
    // row 4 column 2 (the tail) and row 7 column 13 (the tip) are crimson
    QCOMPARE(At(idle, origin.x() + 2, origin.y() + 4), kDimmedCrimson);
    QCOMPARE(At(idle, origin.x() + 13, origin.y() + 7), kDimmedCrimson);
    // The glyph is transparent here, so the button's face shows through.
    QCOMPARE(At(idle, origin.x() + 7, origin.y() + 7), kFace);  // the cut-out

    form.button->setAttribute(Qt::WA_UnderMouse);
    const QImage lit = form.button->grab().toImage();
    QCOMPARE(At(lit, origin.x() + 2, origin.y() + 4), kCrimson);
    QCOMPARE(At(lit, origin.x() + 13, origin.y() + 7), kCrimson);
    // flat shadow 2 down and right: row 13 column 8 casts onto row 15 column 10
    QCOMPARE(At(lit, origin.x() + 10, origin.y() + 15), QString("#808080"));
    // The tip at column 13, row 7, moved by 2 both ways, lands on column 15, row 9.
    QCOMPARE(At(lit, origin.x() + 15, origin.y() + 9), QString("#808080"));  // tip's shadow
    QCOMPARE(At(lit, origin.x() + 1, origin.y() + 4), kFaceLit);             // nothing left of it
  }

  void ControlsOnAScrolledClientPanelAreTakenOverToo() {
    QWidget window;
    auto* scroll = new QScrollArea(&window);
    auto* client = new QWidget;
    auto* edit = new QLineEdit(client);
    auto* button = new QPushButton(client);
    auto* box = new TFlatGroupBox(client);
    auto* inBox = new QLineEdit(box);
    // Puts the parentless client panel under the scroll area's viewport. Its controls thus become
    // descendants of the window, several levels down, before the activation.
    scroll->setWidget(client);
    auto* menu = new TXPMenu(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(edit->style(), menu->Style());
    QCOMPARE(button->style(), menu->Style());
    // A line edit like the one taken over above, so it is the group box around it that keeps it
    // out, not its type.
    QVERIFY(inBox->style() != menu->Style());
    QVERIFY(box->style() != menu->Style());
  }

  void ColoursFollowThePaletteAtPaintTime() {
    Form form;
    form.ShowActive();
    form.edit2->setFocus();
    QPalette palette = ClassicPalette();
    palette.setColor(QPalette::Button, QColor(0xEC, 0xE9, 0xD8));
    // Changed after the takeover: a colour stored at that moment would still give #98968c below.
    form.window.setPalette(palette);
    const QImage image = form.edit1->grab().toImage();
    // 236 - 60 = 176 (b0), 233 - 58 = 175 (af), 216 - 60 = 156 (9c).
    QCOMPARE(At(image, 1, 1), QString("#b0af9c"));  // darken(#ECE9D8, 60)
  }
};

}  // namespace kalvit

// Supplies main() with the QApplication that widgets need and runs the private slots as tests. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(kalvit::XPMenuTest)
#include "xp_menu_test.moc"
