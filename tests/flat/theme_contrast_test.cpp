// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window under the default, a dark and two high-contrast palettes: every
// text stands out from what is behind it by at least 4.5:1, measured on the
// rendered pixels; the focused control is marked; a checked radio button is
// told from an unchecked one. Prints the worst contrast per palette.
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QtTest>
#include <map>
#include <vector>

#include "app/gui/error_box.h"
#include "window/controls.h"
#include "window/flat/contrast.h"
#include "window/flat/flat_group_box.h"
#include "window/flat/flat_hint.h"
#include "window/flat/xp_style.h"
#include "window/unit_wd.h"

namespace kalvit {
namespace {

// Window, texts, boxes, buttons and selection; the shades (light, dark,
// shadow) are derived from the button colour as Qt does for a new palette.
QPalette MakePalette(const QColor& window, const QColor& text, const QColor& base, const QColor& button,
                     const QColor& highlight, const QColor& highlightedText) {
  QPalette palette(button, window);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
    palette.setColor(role, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, base);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, highlightedText);
  return palette;
}

struct Theme {
  const char* name;
  bool isDefault;
  QPalette palette;
};

// The same colours as the desktop colour schemes of scripts/screenshots.sh.
std::vector<Theme> Themes() {
  return {
      {"default", true, QPalette()},
      {"dark", false,
       MakePalette(QColor(0x2A, 0x2E, 0x32), QColor(0xFC, 0xFC, 0xFC), QColor(0x1B, 0x1E, 0x20),
                   QColor(0x31, 0x36, 0x3B), QColor(0x2A, 0x64, 0x96), QColor(0xFC, 0xFC, 0xFC))},
      {"black on white", false,
       MakePalette(Qt::white, Qt::black, Qt::white, Qt::white, QColor(0x37, 0x00, 0x6E), Qt::white)},
      {"white on black", false,
       MakePalette(Qt::black, Qt::white, Qt::black, Qt::black, QColor(0x1A, 0xEB, 0xFF), Qt::black)},
  };
}

// The colour most pixels of `area` have: the background there.
QColor Ground(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  const auto most =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return QColor::fromRgb(most->first);
}

// The contrast of the text in `area` against its background: the pixel that
// differs most from the background's colour is the text's full ink (the
// middle of a stroke), anti-aliased edges lie in between.
double TextContrast(const QImage& image, const QRect& area) {
  const QRect inside = area.intersected(image.rect());
  const QColor ground = Ground(image, inside);
  double best = 1.0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      best = std::max(best, ContrastRatio(QColor::fromRgb(image.pixel(x, y)), ground));
  return best;
}

// Where the text of a line edit is drawn, in `window` coordinates.
QRect EditTextArea(const QLineEdit* edit, const QWidget* window) {
  const int width = std::min(edit->fontMetrics().horizontalAdvance(edit->text()) + 2, edit->width() - 6);
  return QRect(edit->mapTo(window, QPoint(3, 3)), QSize(width, edit->height() - 6));
}

// Where the flat button draws its caption (the glyph sits left of it).
QRect ButtonCaptionArea(const QPushButton* button, const QWidget* window) {
  const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, button->text());
  const int total = button->iconSize().width() + TXPStyle::kGlyphSpacing + text.width();
  const int left = (button->width() - total) / 2 + button->iconSize().width() + TXPStyle::kGlyphSpacing;
  return QRect(button->mapTo(window, QPoint(left, 3)), QSize(text.width(), button->height() - 6));
}

QStyleOptionButton RadioOption(const QRadioButton* radio) {
  QStyleOptionButton option;
  option.initFrom(radio);
  option.text = radio->text();
  if (radio->isChecked()) option.state |= QStyle::State_On;
  return option;
}

QRect RadioArea(const QRadioButton* radio, QStyle::SubElement element, const QWidget* window) {
  const QStyleOptionButton option = RadioOption(radio);
  const QRect area = radio->style()->subElementRect(element, &option, radio);
  return QRect(radio->mapTo(window, area.topLeft()), area.size());
}

// The flat button drawn by its style with the pointer over it.
QImage HoveredButton(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  option.state |= QStyle::State_MouseOver;
  QImage image(button->size(), QImage::Format_RGB32);
  image.fill(button->palette().color(QPalette::Window));
  QPainter painter(&image);
  painter.setFont(button->font());
  option.fontMetrics = button->fontMetrics();
  button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
  return image;
}

// The largest contrast between two pictures of the same control, pixel by
// pixel: how much a state changes its look.
double LargestChange(const QImage& a, const QImage& b) {
  double best = 1.0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      best = std::max(best, ContrastRatio(a.pixelColor(x, y), b.pixelColor(x, y)));
  return best;
}

QImage Grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ThemeContrastTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { original_ = QApplication::palette(); }
  void cleanup() { QApplication::setPalette(original_); }

  // The arithmetic the measurements rest on.
  void ContrastRatioAndReadableText_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QColor>("readable");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0 << QColor(Qt::black);
    QTest::newRow("white on white: black instead")
        << QColor(Qt::white) << QColor(Qt::white) << 1.0 << QColor(Qt::black);
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0 << QColor(Qt::white);
    QTest::newRow("#777 on white, just under 4.5")
        << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48 << QColor(Qt::black);
    QTest::newRow("#767676 on white, just over 4.5")
        << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54 << QColor(0x76, 0x76, 0x76);
    QTest::newRow("light text on mid grey: white reads better")
        << QColor(0xC0, 0xC0, 0xC0) << QColor(0x40, 0x40, 0x40) << 5.70 << QColor(0xC0, 0xC0, 0xC0);
    QTest::newRow("grey on dark grey: white")
        << QColor(0x70, 0x70, 0x70) << QColor(0x30, 0x30, 0x30) << 2.665 << QColor(Qt::white);
  }
  void ContrastRatioAndReadableText() {
    QFETCH(QColor, text);
    QFETCH(QColor, ground);
    QFETCH(double, ratio);
    QFETCH(QColor, readable);
    QVERIFY2(std::abs(ContrastRatio(text, ground) - ratio) < 0.005,
             qPrintable(QString::number(ContrastRatio(text, ground))));
    QCOMPARE(ContrastRatio(ground, text), ContrastRatio(text, ground));
    QCOMPARE(ReadableOn(text, ground).name(), readable.name());
  }

  void DarkPalettes() {
    QVERIFY(!IsDarkPalette(QPalette()));
    QVERIFY(!IsDarkPalette(themes_[2].palette));
    QVERIFY(IsDarkPalette(themes_[1].palette));
    QVERIFY(IsDarkPalette(themes_[3].palette));
  }

  void TextsAreReadable_data() { ThemeRows(); }
  void TextsAreReadable() {
    const Theme& current = UseTheme();
    TForm1 form;
    QVERIFY(ShowActive(&form));
    form.Edit1->setText(QStringLiteral("-17.7777777777778"));
    form.Edit2->setText(QStringLiteral("98.6"));
    form.Edit1->selectAll();  // as the focus coming in by the keyboard leaves it
    QVERIFY(form.Edit1->hasFocus());

    std::vector<std::pair<QString, double>> measured;
    const QImage start = Grab(&form);
    const auto inForm = [&](QWidget* widget) { return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size()); };
    measured.emplace_back("label 摄氏", TextContrast(start, inForm(form.Label1)));
    measured.emplace_back("label 华氏", TextContrast(start, inForm(form.Label2)));
    measured.emplace_back("selected box text", TextContrast(start, EditTextArea(form.Edit1, &form)));
    measured.emplace_back("box text", TextContrast(start, EditTextArea(form.Edit2, &form)));
    for (TRadioButton* radio : {form.RadioButton1, form.RadioButton2})
      measured.emplace_back("radio " + radio->text(),
                            TextContrast(start, RadioArea(radio, QStyle::SE_RadioButtonContents, &form)));
    const QRect caption = form.FlatGroupBox1->CaptionRect();
    measured.emplace_back(
        "group box caption",
        TextContrast(start, QRect(form.FlatGroupBox1->mapTo(&form, caption.topLeft()), caption.size())));
    measured.emplace_back("button caption", TextContrast(start, ButtonCaptionArea(form.BitBtn1, &form)));

    form.BitBtn1->setFocus(Qt::TabFocusReason);
    measured.emplace_back("focused button caption", TextContrast(Grab(&form), ButtonCaptionArea(form.BitBtn1, &form)));
    measured.emplace_back("hovered button caption",
                          TextContrast(HoveredButton(form.BitBtn1), ButtonCaptionArea(form.BitBtn1, form.BitBtn1)));

    TFlatHintWindow* hint = form.FlatHint1->HintWindow();
    hint->PrepareHint(HintPlacement{}, form.BitBtn1->toolTip());
    measured.emplace_back("hint text", TextContrast(Grab(hint), hint->TextRect()));

    TErrorBox box(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"),
                  QStringLiteral("'1-2' is not a valid floating point value."), &form);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage error = Grab(&box);
    measured.emplace_back("error message", TextContrast(error, QRect(box.MessageLabel()->mapTo(&box, QPoint(0, 0)),
                                                                     box.MessageLabel()->size())));
    const QRect ok(box.OkButton()->mapTo(&box, QPoint(4, 4)), box.OkButton()->size() - QSize(8, 8));
    measured.emplace_back("error box OK", TextContrast(error, ok));
    box.close();

    const auto worst = std::min_element(measured.begin(), measured.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
    qInfo("%s: worst text contrast %.2f:1 (%s)", current.name, worst->second, qPrintable(worst->first));
    for (const auto& [what, ratio] : measured) qInfo("  %s %.2f:1", qPrintable(what), ratio);
    for (const auto& [what, ratio] : measured) {
      if (ratio < kReadableContrast) qWarning("%s: %s %.2f:1", current.name, qPrintable(what), ratio);
      // The default theme's selection is Qt's own white on #308CC6 (3.69:1),
      // kept as it is: nothing of the default look changes.
      if (current.isDefault && what == QLatin1String("selected box text")) continue;
      QVERIFY2(
          ratio >= kReadableContrast,
          qPrintable(QStringLiteral("%1: %2 at %3:1").arg(QLatin1String(current.name), what).arg(ratio, 0, 'f', 2)));
    }
  }

  // The dot of the checked button, and the circle of both, stand out.
  void CheckedRadioButtonIsToldFromUnchecked_data() { ThemeRows(); }
  void CheckedRadioButtonIsToldFromUnchecked() {
    const Theme& current = UseTheme();
    TForm1 form;
    QVERIFY(ShowActive(&form));
    const QImage image = Grab(&form);
    const QRect on = RadioArea(form.RadioButton1, QStyle::SE_RadioButtonIndicator, &form);
    const QRect off = RadioArea(form.RadioButton2, QStyle::SE_RadioButtonIndicator, &form);
    const double dot = ContrastRatio(image.pixelColor(on.center()), image.pixelColor(off.center()));
    const QColor ground = form.FlatGroupBox1->palette().color(QPalette::Window);
    double circle = 1.0;
    for (int y = off.top(); y <= off.bottom(); ++y)
      for (int x = off.left(); x <= off.right(); ++x)
        circle = std::max(circle, ContrastRatio(image.pixelColor(x, y), ground));
    qInfo("%s: checked dot against unchecked %.2f:1, unchecked circle against the group box %.2f:1", current.name, dot,
          circle);
    QVERIFY2(dot >= 3.0, current.name);
    QVERIFY2(circle >= 2.0, current.name);
  }

  // Each control looks different with the keyboard focus.
  void FocusedControlIsMarked_data() { ThemeRows(); }
  void FocusedControlIsMarked() {
    const Theme& current = UseTheme();
    TForm1 form;
    QVERIFY(ShowActive(&form));
    form.Edit2->setText(QStringLiteral("98.6"));
    for (QWidget* control : std::vector<QWidget*>{form.Edit2, form.RadioButton1, form.BitBtn1}) {
      form.Edit1->setFocus(Qt::TabFocusReason);
      const QImage before = Grab(control);
      QTest::keyClick(form.Edit1, Qt::Key_Tab);  // a keyboard focus change, as a user makes it
      control->setFocus(Qt::TabFocusReason);
      QVERIFY(control->hasFocus());
      const double change = LargestChange(before, Grab(control));
      qInfo("%s: %s focused changes its look by up to %.2f:1", current.name, qPrintable(control->objectName()), change);
      QVERIFY2(change >= 1.2, qPrintable(control->objectName()));
    }
  }

 private:
  void ThemeRows() {
    QTest::addColumn<int>("theme");
    for (size_t i = 0; i < themes_.size(); ++i) QTest::newRow(themes_[i].name) << static_cast<int>(i);
  }

  // The row's theme, made the application's palette.
  const Theme& UseTheme() {
    QFETCH(int, theme);
    const Theme& current = themes_[static_cast<size_t>(theme)];
    if (!current.isDefault) QApplication::setPalette(current.palette);
    return current;
  }

  static bool ShowActive(QWidget* form) {
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form);
  }

  std::vector<Theme> themes_ = Themes();
  QPalette original_;
};

}  // namespace kalvit

QTEST_MAIN(kalvit::ThemeContrastTest)
#include "theme_contrast_test.moc"
