// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/text_units.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace kalvit {

namespace {

// How many taken-apart pieces are kept: a screen reader asks about one or
// two places at a time, in several kinds of unit.
constexpr size_t kCachedPieces = 8;

// Start -1 marks an invalid offset, which Give turns into a null string; an empty range at a valid
// offset has a start of 0 or more.
TextRange Nowhere() { return {-1, -1}; }

bool Outside(const QString& text, qsizetype offset) { return offset < 0 || offset > text.size(); }

}  // namespace

// Holding needs an offset inside the text, so the text's end and the empty text are settled here.
// At the end, the last code unit is looked up instead, which finds the last unit.
TextRange TextUnits::At(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const {
  if (Outside(text, offset)) return Nowhere();
  const qsizetype length = text.size();
  if (type == QAccessible::NoBoundary) return {0, length};
  if (length == 0) return {0, 0};
  if (offset < length) return Holding(text, offset, type);
  if (type == QAccessible::CharBoundary) return {length, length};
  return Holding(text, length - 1, type);
}

// Steps from the unit at the offset to the code unit just before it and takes the unit holding
// that. "98.6", Before(4, char): At gives the empty 4..4, so the character holding index 3 is
// returned, 3..4 "6".
TextRange TextUnits::Before(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const {
  if (Outside(text, offset)) return Nowhere();
  if (type == QAccessible::NoBoundary) return {0, 0};
  const TextRange at = At(text, offset, type);
  if (at.start == 0) return {0, 0};
  return Holding(text, at.start - 1, type);
}

TextRange TextUnits::After(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const {
  if (Outside(text, offset)) return Nowhere();
  const qsizetype length = text.size();
  if (type == QAccessible::NoBoundary) return {length, length};
  const TextRange at = At(text, offset, type);
  // Holds for the last unit and for an empty text, and keeps at.end a valid offset for Holding.
  if (at.end >= length) return {length, length};
  return Holding(text, at.end, type);
}

QString TextUnits::TextBefore(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start,
                              int* end) const {
  return Give(text, Before(text, offset, type), start, end);
}

QString TextUnits::TextAt(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const {
  return Give(text, At(text, offset, type), start, end);
}

QString TextUnits::TextAfter(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const {
  return Give(text, After(text, offset, type), start, end);
}

QString TextUnits::Give(const QString& text, TextRange range, int* start, int* end) {
  *start = static_cast<int>(range.start);
  *end = static_cast<int>(range.end);
  if (range.start < 0) return QString();
  return text.mid(range.start, range.end - range.start);
}

// 0 <= offset < text.size().
TextRange TextUnits::Holding(const QString& text, qsizetype offset, QAccessible::TextBoundaryType type) const {
  if (type == QAccessible::LineBoundary && lines_) {
    const TextRange line = lines_(offset);
    // The widget's answer is used only if it holds the offset and fits this text; otherwise the
    // piece stands in for the line.
    if (line.start >= 0 && line.start <= offset && offset < line.end && line.end <= text.size()) return line;
  }
  const TextRange piece = PieceHolding(text, offset);
  if (type == QAccessible::LineBoundary) return piece;
  // The reference points into cache_ and is good only until the next StartsIn call, which may move
  // or erase entries.
  const std::vector<qsizetype>& starts = StartsIn(text, piece, type).starts;
  // Finds the first start beyond the offset; the one before it begins the unit. The first start is
  // 0, so next - 1 is always valid. "1-2" at offset 1: starts {0, 2}, next is 2, unit 0..2.
  const auto next = std::upper_bound(starts.begin(), starts.end(), offset - piece.start);
  const qsizetype start = piece.start + *(next - 1);
  // The last unit of a piece stops at the piece's end, even if the word or sentence runs on in the
  // next piece.
  const qsizetype end = next == starts.end() ? piece.end : piece.start + *next;
  return {start, end};
}

// Pieces are kPiece code units long, a surrogate pair never split.
qsizetype TextUnits::PieceStart(const QString& text, qsizetype index) {
  const qsizetype nominal = index * kPiece;
  if (nominal >= text.size()) return text.size();
  // A pair across the nominal boundary stays with the earlier piece: with its halves at 16'383 and
  // 16'384, the next piece starts at 16'385.
  if (nominal > 0 && text[nominal - 1].isHighSurrogate() && text[nominal].isLowSurrogate()) return nominal + 1;
  return nominal;
}

TextRange TextUnits::PieceHolding(const QString& text, qsizetype offset) {
  qsizetype index = offset / kPiece;
  // The division ignores that shift: in the same example offset 16'384 gives index 1, but it lies
  // before 16'385 and so belongs to piece 0.
  if (offset < PieceStart(text, index)) --index;
  return {PieceStart(text, index), PieceStart(text, index + 1)};
}

// Entries are matched by content as well as kind and position, so an edit to the text needs no
// explicit clearing: a changed piece just fails to match. Although const, this may change cache_,
// so look-ups on one object must not run at the same time.
const TextUnits::Starts& TextUnits::StartsIn(const QString& text, TextRange piece,
                                             QAccessible::TextBoundaryType type) const {
  const QStringView wanted = QStringView(text).sliced(piece.start, piece.end - piece.start);
  for (const Starts& known : cache_)
    if (known.type == type && known.from == piece.start && QStringView(known.piece) == wanted) return known;
  // The entry added first goes, however recently it was used; a hit does not move an entry.
  if (cache_.size() >= kCachedPieces) cache_.erase(cache_.begin());
  QString copy = wanted.toString();
  // Must run before the copy is moved into the cache entry below.
  std::vector<qsizetype> starts = FindStarts(copy, type);
  cache_.push_back({type, piece.start, std::move(copy), std::move(starts)});
  return cache_.back();
}

std::vector<qsizetype> TextUnits::FindStarts(const QString& piece, QAccessible::TextBoundaryType type) {
  std::vector<qsizetype> starts{0};
  const qsizetype length = piece.size();
  if (type == QAccessible::ParagraphBoundary) {
    // A line feed belongs to the paragraph it ends, and one at the very end starts no further
    // paragraph: "a\nb\n" gives {0, 2}.
    for (qsizetype at = piece.indexOf(u'\n'); at >= 0 && at + 1 < length; at = piece.indexOf(u'\n', at + 1))
      starts.push_back(at + 1);
    return starts;
  }
  // Any kind other than paragraph, word or sentence is taken apart into grapheme clusters.
  QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
  if (type == QAccessible::WordBoundary) kind = QTextBoundaryFinder::Word;
  if (type == QAccessible::SentenceBoundary) kind = QTextBoundaryFinder::Sentence;
  QTextBoundaryFinder finder(kind, piece);
  // A word starts where the finder sees one begin; every other boundary of
  // characters and sentences starts the next one.
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length; at = finder.toNextBoundary()) {
    if (kind != QTextBoundaryFinder::Word || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
      starts.push_back(at);
  }
  return starts;
}

}  // namespace kalvit
