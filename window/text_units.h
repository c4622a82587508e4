// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The characters, words, sentences, lines and paragraphs of a text, as
// assistive technology asks for them (the text interface's look-ups before,
// at and after an offset). Qt 6.4's own look-ups spin for ever at the end of
// a text and before a leading sign, and take the whole text apart on every
// call; these answer every offset at once, also in a 10 MB text.
//
// The units tile the text, in the sense of AT-SPI's "start" boundaries:
// - a character is a grapheme cluster ("e" and a combining accent, a
//   surrogate pair);
// - a word runs from the start of a word to the start of the next, with the
//   signs and blanks after it ("1-2": "1-", "2"); signs before the first word
//   are a unit of their own ("-40": "-", "40"); a number with separators and
//   exponent is one word ("98.6", "1,5", "1e400");
// - a sentence and a paragraph (up to and with a line feed) likewise;
// - a line is a line as the widget shows it (given by the widget), or the
//   whole text.
// At an offset inside the text the unit at it holds it; at the end of the
// text it is the last unit, except for a character: the empty one there.
// "Before" and "after" are the units next to that one, or an empty range at
// the start or end of the text. Units are never longer than kPiece code
// units: a longer text is taken apart in pieces of that length.
#pragma once

#include <QAccessible>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace kalvit {

struct TextRange {
  qsizetype start = 0;
  qsizetype end = 0;
  bool operator==(const TextRange&) const = default;
};

class TextUnits {
 public:
  // The longest unit; a number box holds at most about half of it.
  static constexpr qsizetype kPiece = 16384;

  // The line holding `offset` (0 <= offset < the text's length), running to
  // the start of the next line; a range not holding it (lines not laid out
  // yet) counts as none, and the text is one line.
  using LineAt = std::function<TextRange(qsizetype offset)>;

  TextUnits() = default;
  explicit TextUnits(LineAt lines) : lines_(std::move(lines)) {}

  // `offset` is outside 0 .. text.size(): an empty range at -1.
  //   "-40", At(0, word)      -> 0..1 "-"
  //   "-40", At(3, word)      -> 1..3 "40"
  //   "-40", Before(3, word)  -> 0..1 "-"
  //   "98.6", At(4, char)     -> 4..4 ""
  TextRange Before(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const;
  TextRange At(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const;
  TextRange After(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const;

  // The three calls of QAccessibleTextInterface, on `text`: the unit's text,
  // its range in *start and *end.
  QString TextBefore(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
  QString TextAt(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
  QString TextAfter(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;

 private:
  // Where the units of one kind start in one piece of the text.
  struct Starts {
    QAccessible::TextBoundaryType type;
    qsizetype from;
    QString piece;
    std::vector<qsizetype> starts;  // relative to `from`, the first being 0
  };

  TextRange Holding(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const;
  const Starts& StartsIn(const QString& text, TextRange piece, QAccessible::TextBoundaryType type) const;
  static TextRange PieceHolding(const QString& text, qsizetype offset);
  static qsizetype PieceStart(const QString& text, qsizetype index);
  static std::vector<qsizetype> FindStarts(const QString& piece, QAccessible::TextBoundaryType type);
  static QString Give(const QString& text, TextRange range, int* start, int* end);

  LineAt lines_;
  // The last pieces taken apart, so that a screen reader's run of look-ups
  // near one place takes the text apart once.
  mutable std::vector<Starts> cache_;
};

}  // namespace kalvit
