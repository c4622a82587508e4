// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The error box and a rejected text: nothing pasted into a number box can
// reorder or hide the program's own words around the quoted text (right-to-
// left letters, the bidirectional controls, an override left open), while
// the message for ordinary input stays exactly as it was. And the stop icon
// is made once, not once per box.
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/gui/application.h"
#include "app/gui/error_box.h"
#include "app/gui/message_view.h"
#include "core/errors.h"
#include "core/number_reading.h"

namespace kalvit {
namespace {

// The program's own words after a quoted text.
const QString kWords = QStringLiteral("' is not a valid floating point value.");

// The error the conversion road raises for the text `source`.
EConvertError Rejected(const QString& source) {
  Fpu fpu;
  fpu.Reinitialise();
  try {
    NumberFromText(fpu, source.toStdString(), '.');
  } catch (const EConvertError& error) {
    return error;
  }
  return EConvertError("accepted: " + source.toStdString());
}

// Shows `error` as the program does and runs `inspect` on the open box.
void WithBox(TApplication& app, const std::exception& error, const std::function<void(TErrorBox*)>& inspect) {
  std::function<void()> look = [&] {
    auto* box = qobject_cast<TErrorBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      QTimer::singleShot(5, look);
      return;
    }
    inspect(box);
    box->OkButton()->click();
  };
  QTimer::singleShot(0, look);
  app.ShowException(error);
}

// Where the caret would stand before each character of `text` and after the
// last, laid out as one line in `direction`.
std::vector<qreal> CaretPlaces(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<qreal> places;
  for (int at = 0; at <= text.size(); ++at) places.push_back(line.cursorToX(at));
  return places;
}

// Why the program's words in `line` (a displayed line of the message, whose
// first `quoted` characters belong to the quote) are not shown in their own
// order to the right of the quote, or "" when they are. The words start with
// the closing apostrophe; the check starts after it, where the caret stands
// inside the words' own run.
QString WordsOutOfPlace(const QString& line, qsizetype quoted, const QFont& font, Qt::LayoutDirection direction) {
  const std::vector<qreal> places = CaretPlaces(line, font, direction);
  const auto at = [&](qsizetype index) { return places[static_cast<size_t>(index)]; };
  // A line of the view may hold words only (`quoted` below 0).
  const qsizetype first = std::clamp<qsizetype>(quoted + 1, 0, line.size());
  for (qsizetype i = first; i < line.size(); ++i) {
    if (!(at(i) < at(i + 1))) return QStringLiteral("'%1' (at %2) is drawn out of order").arg(line[i]).arg(i);
  }
  for (qsizetype i = 1; i < std::min(quoted, line.size()); ++i) {
    if (at(i) > at(first)) return QStringLiteral("the quote reaches into the words");
  }
  return {};
}

// The program's style, counting the stop icons it is asked for.
class CountingStyle : public QProxyStyle {
 public:
  CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (icon == SP_MessageBoxCritical) ++stopIcons;
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  mutable int stopIcons = 0;
};

// Whether `label` lays each paragraph of its text out from left to right:
// it draws the same with a left-to-right mark at the start of each.
bool DrawnLeftToRight(QLabel* label) {
  const QString text = label->text();
  QString marked = QChar(0x200E);
  for (const QChar c : text) {
    marked += c;
    if (c.direction() == QChar::DirB) marked += QChar(0x200E);
  }
  const QImage drawn = label->grab().toImage();
  label->setText(marked);
  const QImage markedDrawn = label->grab().toImage();
  label->setText(text);
  return drawn == markedDrawn;
}

QString Hebrew(int letters) {
  QString text;
  for (int i = 0; i < letters; ++i) text += QChar(0x05D0 + i % 27);
  return text;
}

}  // namespace

class ErrorBoxTest : public QObject {
  Q_OBJECT

 public:
  explicit ErrorBoxTest(TApplication& app) : app_(app) {}

 private:
  TApplication& app_;

 private slots:
  void OrdinaryTextIsQuotedUnchanged_data() {
    QTest::addColumn<QString>("source");
    for (const char* source : {"1-2", "abc", " 12,5 ", "a\\b", "'", "华氏 37", "1e99999", "x'y'z"})
      QTest::newRow(source) << QString::fromUtf8(source);
    QTest::newRow("700 letters (the scrolling view)") << QString(700, u'x');
  }
  void OrdinaryTextIsQuotedUnchanged() {
    QFETCH(QString, source);
    QString shown;
    WithBox(app_, Rejected(source), [&](TErrorBox* box) { shown = box->Message(); });
    QCOMPARE(shown, "'" + source + kWords);
  }

  void NothingQuotedReordersTheWords_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("escapes");  // how the controls in it are shown
    const QChar rlo(0x202E), pdi(0x2069), rli(0x2067), rle(0x202B), lre(0x202A), pdf(0x202C);
    QTest::newRow("a pasted override") << "12" + QString(rlo) + "eulav tniop gnitaolf dilav a si 3"
                                       << QStringList{"\\u202E"};
    QTest::newRow("right-to-left letters first") << Hebrew(4) + " 12" << QStringList{};
    QTest::newRow("Arabic digits") << QString::fromUtf8("١٢٣") << QStringList{};
    QTest::newRow("an isolate closed early, then an override")
        << "1" + QString(pdi) + rlo + "abc" << QStringList{"\\u2069", "\\u202E"};
    QTest::newRow("an isolate left open") << "1" + QString(rli) + Hebrew(3) << QStringList{"\\u2067"};
    QTest::newRow("embeddings and a pop")
        << QString(rle) + "1" + pdf + lre + Hebrew(2) + rlo << QStringList{"\\u202B", "\\u202C", "\\u202A", "\\u202E"};
    QTest::newRow("a paragraph separator before right-to-left letters")
        << "1" + QString(QChar(0x2029)) + Hebrew(3) << QStringList{"\\u2029"};
    QTest::newRow("a carriage return before right-to-left letters") << "1\r" + Hebrew(3) << QStringList{"\\x0D"};
    QTest::newRow("a line feed before right-to-left letters") << "1\n" + Hebrew(3) << QStringList{};
    QTest::newRow("a long text in the scrolling view")
        << QString(300, u'7') + Hebrew(120) + rlo + QString(60, u'x') << QStringList{"\\u202E"};
    QTest::newRow("long right-to-left text in the scrolling view") << Hebrew(400) << QStringList{};
  }
  void NothingQuotedReordersTheWords() {
    QFETCH(QString, source);
    QFETCH(QStringList, escapes);
    QString shown;
    QStringList problems;
    WithBox(app_, Rejected(source), [&](TErrorBox* box) {
      shown = box->Message();
      const qsizetype quoted = shown.lastIndexOf(kWords);
      if (QLabel* label = box->MessageLabel()) {
        // A label finds its direction from the text itself; whichever it
        // takes, the words keep their place.
        for (const Qt::LayoutDirection direction : {Qt::LayoutDirectionAuto, Qt::LeftToRight}) {
          const QString problem = WordsOutOfPlace(label->text(), quoted, label->font(), direction);
          if (!problem.isEmpty()) problems << QStringLiteral("label, direction %1: %2").arg(direction).arg(problem);
        }
        if (!DrawnLeftToRight(label)) problems << QStringLiteral("label: a paragraph is drawn from right to left");
        return;
      }
      // The view draws each line on its own, from left to right (see
      // ViewDrawsEachLineLeftToRight).
      const TMessageView* view = box->MessageView();
      for (const TMessageView::Line& line : view->Lines()) {
        if (line.start + line.length <= quoted) continue;
        const QString text = view->Text().mid(line.start, line.length);
        const QString problem = WordsOutOfPlace(text, quoted - line.start, view->font(), Qt::LeftToRight);
        if (!problem.isEmpty()) problems << QStringLiteral("view line at %1: %2").arg(line.start).arg(problem);
      }
    });
    QVERIFY2(shown.endsWith(kWords), qPrintable(shown.right(80)));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // Each control character is shown, as kalvit-convert shows it.
    for (const QString& escape : escapes) QVERIFY2(shown.contains(escape), qPrintable(escape));
  }

  // A line of a long message is drawn left to right like the program's own
  // words, even where it begins with right-to-left letters (the draw equals
  // that of the same line behind a left-to-right mark).
  void ViewDrawsEachLineLeftToRight() {
    const QString line = Hebrew(5) + QStringLiteral(" is not");
    QImage drawn[2];
    for (int i = 0; i < 2; ++i) {
      TMessageView view(i == 0 ? line : QChar(0x200E) + line);
      view.setFrameShape(QFrame::NoFrame);
      view.resize(300, 60);
      drawn[i] = view.grab().toImage();
    }
    QVERIFY(drawn[0] == drawn[1]);
  }

  // The style makes the stop icon once; each box shows that one.
  void StopIconIsMadeOnce() {
    auto* counting = new CountingStyle;  // the application owns it
    QApplication::setStyle(counting);
    qint64 keys[3] = {};
    for (qint64& key : keys)
      WithBox(app_, Rejected("1-2"), [&](TErrorBox* box) { key = box->IconLabel()->pixmap().cacheKey(); });
    QCOMPARE(counting->stopIcons, 1);
    QVERIFY(keys[0] != 0);
    QCOMPARE(keys[2], keys[0]);
  }
};

}  // namespace kalvit

int main(int argc, char** argv) {
  kalvit::TApplication app(argc, argv);
  app.SetTitle(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"));
  kalvit::ErrorBoxTest test(app);
  return QTest::qExec(&test, argc, argv);
}

#include "error_box_test.moc"
