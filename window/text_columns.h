// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the characters of one line of text sit across it, measured the one
// way for both questions a screen reader asks (the rectangle of a character,
// the character at a point), so that the answers agree: a character spans
// from the width of the text before it to the width of the text up to its
// end, as the line is drawn in one piece.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace kalvit {

struct Column {
  int left = 0;
  int width = 0;
};

// The character at `index` of `line` (both code units of a surrogate pair
// give the pair); at or past the end, an empty column at the line's end.
Column ColumnOf(const QFontMetrics& metrics, const QString& line, qsizetype index);

// The index of the character whose column holds `x`, or -1 left of the line
// and right of it. The first code unit of a surrogate pair stands for it.
qsizetype IndexAt(const QFontMetrics& metrics, const QString& line, int x);

}  // namespace kalvit
