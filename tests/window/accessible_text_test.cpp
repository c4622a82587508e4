// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader reads of the number boxes and of the error box's
// message view through the accessible text interface (the calls behind
// AT-SPI's GetTextAtOffset, GetTextBeforeOffset, GetTextAfterOffset,
// GetAttributeRun, GetCharacterExtents and GetOffsetAtPoint):
// - a table of look-ups (text, offset, boundary, what is found);
// - every look-up at every offset of every kind of text a box can hold
//   (signs, separators, exponents, pasted blanks and letters, a slice of a
//   10 MB text), and of short, long and 10 MB messages: each answers, the
//   units tile the text and the three look-ups agree with each other;
// - attribute runs that cover the text;
// - character rectangles and the offset at their centres that agree.
// A look-up that does not return within the hang guard ends the program
// with a message naming it (Qt's own look-ups spin for ever on some).
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <iterator>
#include <thread>
#include <vector>

#include "app/gui/message_view.h"
#include "form_fixture.h"

namespace kalvit {
namespace {

using Boundary = QAccessible::TextBoundaryType;
enum class Side { Before, At, After };

// A look-up takes microseconds (milliseconds for a 10 MB message); the guard
// only catches one that never returns.
constexpr auto kHangGuard = std::chrono::seconds(10);

const char* SideName(Side side) {
  switch (side) {
    case Side::Before:
      return "before";
    case Side::At:
      return "at";
    case Side::After:
      return "after";
  }
  return "?";
}

const char* BoundaryName(Boundary boundary) {
  switch (boundary) {
    case QAccessible::CharBoundary:
      return "char";
    case QAccessible::WordBoundary:
      return "word";
    case QAccessible::SentenceBoundary:
      return "sentence";
    case QAccessible::ParagraphBoundary:
      return "paragraph";
    case QAccessible::LineBoundary:
      return "line";
    case QAccessible::NoBoundary:
      return "none";
  }
  return "?";
}

// Ends the program when a watched call has not returned within kHangGuard,
// saying which call it was: a call that spins cannot be interrupted.
class HangGuard {
 public:
  HangGuard() : thread_([this] { Watch(); }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Start(const QByteArray& what) {
    std::lock_guard lock(mutex_);
    what_ = what;
    deadline_ = std::chrono::steady_clock::now() + kHangGuard;
    armed_ = true;
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      wake_.wait_for(lock, std::chrono::milliseconds(50));
      if (armed_ && std::chrono::steady_clock::now() > deadline_) {
        std::fprintf(stderr, "FAIL: no answer within %lld s: %s\n", static_cast<long long>(kHangGuard.count()),
                     what_.constData());
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  QByteArray what_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false;
  bool stop_ = false;
  std::thread thread_;
};

HangGuard* guard = nullptr;

struct Found {
  QString text;
  int start = -1;
  int end = -1;
};

QByteArray Describe(const QString& where, Side side, Boundary boundary, int offset) {
  return QStringLiteral("%1: text %2 offset %3, boundary %4")
      .arg(where, QLatin1String(SideName(side)), QString::number(offset), QLatin1String(BoundaryName(boundary)))
      .toUtf8();
}

Found LookUp(QAccessibleTextInterface* text, Side side, Boundary boundary, int offset, const QString& where) {
  Found found;
  guard->Start(Describe(where, side, boundary, offset));
  switch (side) {
    case Side::Before:
      found.text = text->textBeforeOffset(offset, boundary, &found.start, &found.end);
      break;
    case Side::At:
      found.text = text->textAtOffset(offset, boundary, &found.start, &found.end);
      break;
    case Side::After:
      found.text = text->textAfterOffset(offset, boundary, &found.start, &found.end);
      break;
  }
  guard->Stop();
  return found;
}

QAccessibleTextInterface* TextOf(QObject* object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  return accessible ? accessible->textInterface() : nullptr;
}

const Boundary kUnits[] = {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                           QAccessible::ParagraphBoundary, QAccessible::LineBoundary};

// Checks the three look-ups at `offset` against each other and the text;
// returns an empty string or what is wrong.
QString CheckAt(QAccessibleTextInterface* text, const QString& whole, Boundary boundary, int offset,
                const QString& where) {
  const int length = static_cast<int>(whole.size());
  Found at = LookUp(text, Side::At, boundary, offset, where);
  Found before = LookUp(text, Side::Before, boundary, offset, where);
  Found after = LookUp(text, Side::After, boundary, offset, where);
  // Nothing found may also be told as -1..-1 (Qt's way): it stands for the
  // empty range where the unit would be.
  const auto placed = [](Found& found, int empty) {
    if (found.text.isEmpty() && found.start == -1 && found.end == -1) found.start = found.end = empty;
  };
  placed(at, offset);
  placed(before, at.start);
  placed(after, at.end);
  const auto wrong = [&](const char* what) {
    return QStringLiteral("%1, offset %2, boundary %3: %4 (before '%5' %6..%7, at '%8' %9..%10, after '%11' %12..%13)")
        .arg(where, QString::number(offset), QLatin1String(BoundaryName(boundary)), QLatin1String(what))
        .arg(before.text.left(40), QString::number(before.start), QString::number(before.end))
        .arg(at.text.left(40), QString::number(at.start), QString::number(at.end))
        .arg(after.text.left(40), QString::number(after.start), QString::number(after.end));
  };
  for (const Found* found : {&before, &at, &after}) {
    if (found->start < 0 || found->end < found->start || found->end > length) return wrong("range outside the text");
    if (found->text != whole.mid(found->start, found->end - found->start)) return wrong("text is not the range");
  }
  if (length == 0) return at.start == 0 && at.end == 0 ? QString() : wrong("an empty text has an empty unit");
  // The unit at the offset holds it; at the end of the text, the last unit
  // ends there (a character: the empty one after the text).
  if (offset < length && !(at.start <= offset && offset < at.end)) return wrong("the unit at does not hold the offset");
  if (offset == length && boundary == QAccessible::CharBoundary && !(at.start == length && at.end == length))
    return wrong("no character at the end");
  if (offset == length && boundary != QAccessible::CharBoundary && !(at.end == length && at.start < length))
    return wrong("the last unit ends at the end");
  // Units tile the text: before ends where at starts, after starts where it ends.
  if (before.end != at.start || (at.start > 0) != (before.start < before.end)) return wrong("before does not adjoin");
  if (after.start != at.end || (at.end < length) != (after.start < after.end)) return wrong("after does not adjoin");
  return QString();
}

// Every look-up at every offset of `whole`, as held by `object`.
void CheckEveryOffset(QObject* object, const QString& whole, const QString& where) {
  QAccessibleTextInterface* text = TextOf(object);
  QVERIFY(text != nullptr);
  QCOMPARE(text->characterCount(), whole.size());
  QCOMPARE(text->text(0, text->characterCount()), whole);
  for (Boundary boundary : kUnits) {
    for (int offset = 0; offset <= whole.size(); ++offset) {
      const QString wrong = CheckAt(text, whole, boundary, offset, where);
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
  }
}

// Every offset's attribute run covers the whole text (one run: the boxes and
// the view draw their text in one font and colour).
void CheckAttributeRuns(QObject* object, const QString& where) {
  QAccessibleTextInterface* text = TextOf(object);
  QVERIFY(text != nullptr);
  const int length = text->characterCount();
  for (int offset = 0; offset <= length; ++offset) {
    int start = -1;
    int end = -1;
    guard->Start(QStringLiteral("%1: attributes at %2").arg(where).arg(offset).toUtf8());
    text->attributes(offset, &start, &end);
    guard->Stop();
    QVERIFY2(start == 0 && end == length, qPrintable(QStringLiteral("%1: run at %2 is %3..%4, not 0..%5")
                                                         .arg(where)
                                                         .arg(offset)
                                                         .arg(start)
                                                         .arg(end)
                                                         .arg(length)));
  }
}

// Texts a box can hold: typed ones (digits, signs, full stops, whatever the
// filter lets through) and pasted ones (anything).
QStringList BoxTexts() {
  return {"0",
          "32",
          "98.6",
          "212",
          "-40",
          "1.5",
          "-17.2222222222222",
          "1e400",
          "1E-5",
          "-.5e-3",
          "1.7976931348623157e308",
          "1-2",
          "1,5",
          "1.234,5",
          ".",
          "-",
          "--..--",
          "",
          " 37",
          "37 ",
          "3 7",
          "x-y",
          "+5",
          "1'000",
          QString::fromUtf8("\xD9\xA3\xD9\xA7"),  // Arabic-Indic 37
          QString::fromUtf8("\xF0\x9F\x98\x80"
                            "1"),
          QString::fromUtf8("e\xCC\x81"
                            "5"),
          QString::fromUtf8("三十七"),
          "37\n42"};
}

// The error box's message view, laid out as the box lays it out.
std::unique_ptr<TMessageView> MessageView(const QString& message) {
  auto view = std::make_unique<TMessageView>(message);
  view->setFrameShape(QFrame::NoFrame);
  view->setFixedSize(480, QFontMetrics(view->font()).lineSpacing() * 12);
  view->show();
  return view;
}

const QString kOneLine = QStringLiteral("'1-2' is not a valid floating point value.");
const QString kNines = "'" + QString(4933, u'9') + "' is not a valid floating point value.";

}  // namespace

class AccessibleTextTest : public FormTest {
  Q_OBJECT

 private slots:
  // Each row: the box's text, side, boundary, offset, what is found.
  void BoxLookUps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const auto row = [](const char* name, const QString& text, Side side, Boundary boundary, int offset,
                        const QString& found, int start, int end) {
      QTest::newRow(name) << text << static_cast<int>(side) << static_cast<int>(boundary) << offset << found << start
                          << end;
    };
    constexpr auto kWord = QAccessible::WordBoundary;
    constexpr auto kChar = QAccessible::CharBoundary;
    // The word at the caret after Ctrl+Left / Ctrl+Right, where Qt spins.
    row("0, word at the end", "0", Side::At, kWord, 1, "0", 0, 1);
    row("1.5, word at the end", "1.5", Side::At, kWord, 3, "1.5", 0, 3);
    row("212, word at the end", "212", Side::At, kWord, 3, "212", 0, 3);
    row("-40, word at the sign", "-40", Side::At, kWord, 0, "-", 0, 1);
    row("-40, word at the end", "-40", Side::At, kWord, 3, "40", 1, 3);
    row("-40, word before the end", "-40", Side::Before, kWord, 3, "-", 0, 1);
    row("-40, word after the sign", "-40", Side::After, kWord, 0, "40", 1, 3);
    row("98.6, sentence at the end", "98.6", Side::At, QAccessible::SentenceBoundary, 4, "98.6", 0, 4);
    row("98.6, word in the middle", "98.6", Side::At, kWord, 2, "98.6", 0, 4);
    row("98.6, no word before the only one", "98.6", Side::Before, kWord, 2, "", 0, 0);
    row("98.6, line", "98.6", Side::At, QAccessible::LineBoundary, 4, "98.6", 0, 4);
    row("98.6, last character", "98.6", Side::At, kChar, 3, "6", 3, 4);
    row("98.6, no character at the end", "98.6", Side::At, kChar, 4, "", 4, 4);
    row("98.6, character before the end", "98.6", Side::Before, kChar, 4, "6", 3, 4);
    row("-17.2222222222222, word at the sign", "-17.2222222222222", Side::At, kWord, 0, "-", 0, 1);
    row("-17.2222222222222, word at the end", "-17.2222222222222", Side::At, kWord, 17, "17.2222222222222", 1, 17);
    row("1-2, first word with its minus", "1-2", Side::At, kWord, 1, "1-", 0, 2);
    row("1-2, word at the end", "1-2", Side::At, kWord, 3, "2", 2, 3);
    row("1e400, one word", "1e400", Side::At, kWord, 5, "1e400", 0, 5);
    row("1,5, one word", "1,5", Side::At, kWord, 1, "1,5", 0, 3);
    row("3 7, a word with its blank", "3 7", Side::At, kWord, 0, "3 ", 0, 2);
    row("empty, word", "", Side::At, kWord, 0, "", 0, 0);
    row("empty, character", "", Side::At, kChar, 0, "", 0, 0);
    row("surrogate pair, one character",
        QString::fromUtf8("\xF0\x9F\x98\x80"
                          "1"),
        Side::At, kChar, 1, QString::fromUtf8("\xF0\x9F\x98\x80"), 0, 2);
    row("whole text", "-40", Side::At, QAccessible::NoBoundary, 1, "-40", 0, 3);
  }
  void BoxLookUps() {
    QFETCH(QString, text);
    QFETCH(int, side);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, found);
    QFETCH(int, start);
    QFETCH(int, end);
    for (TEdit* box : {F().Edit1, F().Edit2}) {
      box->setText(text);
      QAccessibleTextInterface* accessible = TextOf(box);
      QVERIFY(accessible != nullptr);
      const Found got = LookUp(accessible, static_cast<Side>(side), static_cast<Boundary>(boundary), offset,
                               box->objectName() + " '" + text + "'");
      QCOMPARE(got.text, found);
      QCOMPARE(got.start, start);
      QCOMPARE(got.end, end);
    }
  }

  void EveryLookUpOfEveryBoxText() {
    for (TEdit* box : {F().Edit1, F().Edit2}) {
      for (const QString& text : BoxTexts()) {
        box->setText(text);
        CheckEveryOffset(box, text, box->objectName() + " '" + text + "'");
        if (QTest::currentTestFailed()) return;
      }
    }
  }

  // A 10 MB text: Qt holds a slice of it, the caret at its end; every
  // look-up in that slice answers.
  void EveryLookUpOfALongText() {
    QString text;
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i) text += QStringLiteral("-1.5e-3 ");
    F().Edit1->setText(text);
    const QString slice = static_cast<QLineEdit*>(F().Edit1)->text();
    QVERIFY(slice.size() < text.size());
    QElapsedTimer clock;
    clock.start();
    CheckEveryOffset(F().Edit1, slice, "Edit1, slice of a 10 MB text");
    qInfo("slice of %lld characters: %lld look-ups in %lld ms", static_cast<long long>(slice.size()),
          static_cast<long long>(3 * std::size(kUnits) * static_cast<size_t>(slice.size() + 1)),
          static_cast<long long>(clock.elapsed()));
    CheckAttributeRuns(F().Edit1, "Edit1, slice of a 10 MB text");
  }

  void AttributeRunsCoverTheBoxText() {
    for (TEdit* box : {F().Edit1, F().Edit2}) {
      for (const QString& text : BoxTexts()) {
        box->setText(text);
        CheckAttributeRuns(box, box->objectName() + " '" + text + "'");
        if (QTest::currentTestFailed()) return;
      }
    }
  }

  // Each row: side, boundary, offset, what is found in kOneLine.
  void MessageViewLookUps_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const int length = static_cast<int>(kOneLine.size());
    QTest::newRow("word at the end") << int(Side::At) << int(QAccessible::WordBoundary) << length << "value." << 36
                                     << length;
    QTest::newRow("word before the end") << int(Side::Before) << int(QAccessible::WordBoundary) << length << "point "
                                         << 30 << 36;
    QTest::newRow("word in the quote") << int(Side::At) << int(QAccessible::WordBoundary) << 2 << "1-" << 1 << 3;
    QTest::newRow("word after the quote") << int(Side::After) << int(QAccessible::WordBoundary) << 3 << "is " << 6 << 9;
    QTest::newRow("sentence at the end") << int(Side::At) << int(QAccessible::SentenceBoundary) << length << kOneLine
                                         << 0 << length;
    QTest::newRow("line") << int(Side::At) << int(QAccessible::LineBoundary) << 7 << kOneLine << 0 << length;
    QTest::newRow("no line after the only one")
        << int(Side::After) << int(QAccessible::LineBoundary) << 7 << "" << length << length;
    QTest::newRow("last character") << int(Side::Before) << int(QAccessible::CharBoundary) << length << "."
                                    << length - 1 << length;
  }
  void MessageViewLookUps() {
    QFETCH(int, side);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, found);
    QFETCH(int, start);
    QFETCH(int, end);
    const auto view = MessageView(kOneLine);
    QCOMPARE(view->Lines().size(), size_t{1});
    const Found got =
        LookUp(TextOf(view.get()), static_cast<Side>(side), static_cast<Boundary>(boundary), offset, "message view");
    QCOMPARE(got.text, found);
    QCOMPARE(got.start, start);
    QCOMPARE(got.end, end);
  }

  // Lines are the view's lines; every look-up answers at every offset.
  void EveryLookUpOfTheMessageView_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("one line") << kOneLine;
    QTest::newRow("4933 nines") << kNines;
    QTest::newRow("with line feeds") << QStringLiteral("first line\nsecond, a little longer\n\nlast");
  }
  void EveryLookUpOfTheMessageView() {
    QFETCH(QString, message);
    const auto view = MessageView(message);
    CheckEveryOffset(view.get(), message, "message view");
    QAccessibleTextInterface* text = TextOf(view.get());
    const auto& lines = view->Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      const int start = static_cast<int>(lines[i].start);
      const int end = i + 1 < lines.size() ? static_cast<int>(lines[i + 1].start) : static_cast<int>(message.size());
      const Found line = LookUp(text, Side::At, QAccessible::LineBoundary, start, "message view line");
      QCOMPARE(line.start, start);
      QCOMPARE(line.end, end);
    }
    CheckAttributeRuns(view.get(), "message view");
  }

  // A 10 MB message answers promptly at the start, around the middle and at
  // the end; the units there still tile the text.
  void LookUpsOfAHugeMessage() {
    QString rejected;
    for (int i = 0; rejected.size() < 10 * 1024 * 1024; ++i) rejected += QStringLiteral("1-2 3.4e5 ");
    const QString message = "'" + rejected + "' is not a valid floating point value.";
    const auto view = MessageView(message);
    QAccessibleTextInterface* text = TextOf(view.get());
    QVERIFY(text != nullptr);
    const int length = static_cast<int>(message.size());
    QCOMPARE(text->characterCount(), length);
    std::vector<int> offsets;
    for (int at : {0, length / 2, length - 60}) {
      for (int i = 0; i < 60; ++i) offsets.push_back(at + i);
    }
    offsets.push_back(length);
    for (int k = 1; k < 4; ++k) {  // where a long text is taken in pieces
      for (int i = -3; i <= 3; ++i) offsets.push_back(k * 16384 + i);
    }
    QElapsedTimer clock;
    clock.start();
    for (Boundary boundary : kUnits) {
      for (int offset : offsets) {
        const QString wrong = CheckAt(text, message, boundary, offset, "10 MB message view");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
      }
    }
    const qsizetype lookUps = 3 * static_cast<qsizetype>(std::size(kUnits) * offsets.size());
    qInfo("10 MB message: %lld look-ups in %lld ms", static_cast<long long>(lookUps),
          static_cast<long long>(clock.elapsed()));
    int start = -1;
    int end = -1;
    guard->Start("10 MB message view: attributes");
    text->attributes(length / 2, &start, &end);
    guard->Stop();
    QCOMPARE(start, 0);
    QCOMPARE(end, length);
  }

  // What lies under the centre of a character's rectangle is that character,
  // in the message view and in the boxes, through the view's own calls and
  // through the accessible text interface (screen coordinates).
  void CharacterRectsAndOffsetsAgree() {
    const auto view = MessageView(kNines);
    QVERIFY(view->Lines().size() > 3);
    for (size_t line = 0; line < 3; ++line) {
      const TMessageView::Line& held = view->Lines()[line];
      for (qsizetype k = held.start; k < held.start + held.length; ++k) {
        const QRect rect = view->CharacterRect(k);
        QVERIFY2(rect.width() > 0, qPrintable(QString::number(k)));
        QCOMPARE(view->OffsetAt(rect.center()), k);
      }
    }
    QAccessibleTextInterface* text = TextOf(view.get());
    for (int k = 0; k < 3 * static_cast<int>(view->Lines()[0].length); ++k)
      QCOMPARE(text->offsetAtPoint(text->characterRect(k).center()), k);

    QVERIFY(ShowActive(&F()));
    for (const QString& shown :
         {QStringLiteral("98.6"), QStringLiteral("-17.2222222222222"), QStringLiteral("1e400")}) {
      F().Edit1->setText(shown);
      QAccessibleTextInterface* box = TextOf(F().Edit1);
      for (int k = 0; k < shown.size(); ++k) {
        const QRect rect = box->characterRect(k);
        QVERIFY2(rect.width() > 0, qPrintable(shown + " " + QString::number(k)));
        QCOMPARE(box->offsetAtPoint(rect.center()), k);
      }
    }
  }
};

}  // namespace kalvit

int main(int argc, char** argv) {
  kalvit::HangGuard watching;
  kalvit::guard = &watching;
  return kalvit::RunFormTest<kalvit::AccessibleTextTest>(argc, argv);
}

#include "accessible_text_test.moc"
