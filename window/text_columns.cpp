// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/text_columns.h"

#include <algorithm>

namespace kalvit {

namespace {

int WidthOfFirst(const QFontMetrics& metrics, const QString& line, qsizetype count) {
  return count <= 0 ? 0 : metrics.horizontalAdvance(line, static_cast<int>(count));
}

// The start of the character holding `index`.
qsizetype CharacterStart(const QString& line, qsizetype index) {
  return index > 0 && line[index].isLowSurrogate() && line[index - 1].isHighSurrogate() ? index - 1 : index;
}

qsizetype CharacterEnd(const QString& line, qsizetype start) {
  return start + 1 < line.size() && line[start].isHighSurrogate() && line[start + 1].isLowSurrogate() ? start + 2
                                                                                                      : start + 1;
}

}  // namespace

Column ColumnOf(const QFontMetrics& metrics, const QString& line, qsizetype index) {
  if (index >= line.size()) return {WidthOfFirst(metrics, line, line.size()), 0};
  const qsizetype start = CharacterStart(line, std::max<qsizetype>(index, 0));
  const int left = WidthOfFirst(metrics, line, start);
  return {left, WidthOfFirst(metrics, line, CharacterEnd(line, start)) - left};
}

qsizetype IndexAt(const QFontMetrics& metrics, const QString& line, int x) {
  if (x < 0 || line.isEmpty() || x >= WidthOfFirst(metrics, line, line.size())) return -1;
  // The last character whose left edge lies at or before x: the widths of
  // the text up to each index grow with the index.
  qsizetype low = 0;
  qsizetype high = line.size() - 1;
  while (low < high) {
    const qsizetype middle = low + (high - low + 1) / 2;
    if (WidthOfFirst(metrics, line, middle) <= x)
      low = middle;
    else
      high = middle - 1;
  }
  return CharacterStart(line, low);
}

}  // namespace kalvit
