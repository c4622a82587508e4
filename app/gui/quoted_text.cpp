// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/quoted_text.h"

#include <algorithm>

#include "app/common/message_escape.h"

namespace kalvit {
namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Whether `c` can reorder the text around it: a right-to-left letter or
// digit, or an explicit bidirectional control.
bool Reorders(QChar c) {
  switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
      return true;
    default:
      return IsBidirectionalControl(c.unicode());
  }
}

// Characters that would end the isolation: the bidirectional controls, and
// the paragraph separators a line of the box can hold (a line feed starts a
// line of its own).
bool EndsIsolation(QChar c) {
  return IsBidirectionalControl(c.unicode()) || (c.direction() == QChar::DirB && c != u'\n');
}

// `c` as kalvit-convert shows it in a message: \xHH below U+0020, else \uHHHH.
QString EscapeOf(QChar c) {
  const bool control = c.unicode() < 0x20;
  return (control ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
         QString::number(c.unicode(), 16).toUpper().rightJustified(control ? 2 : 4, u'0');
}

QString IsolationEndsEscaped(QStringView text) {
  QString shown;
  shown.reserve(text.size());
  for (const QChar c : text) shown += EndsIsolation(c) ? EscapeOf(c) : QString(c);
  return shown;
}

}  // namespace

QString QuotedForDisplay(const QString& message) {
  const qsizetype open = message.indexOf(u'\'');
  const qsizetype close = message.lastIndexOf(u'\'');
  if (open < 0 || close <= open) return message;
  const QStringView quoted = QStringView(message).sliced(open + 1, close - open - 1);
  if (std::none_of(quoted.begin(), quoted.end(), Reorders)) return message;
  return message.left(open + 1) + kFirstStrongIsolate + IsolationEndsEscaped(quoted) + kPopDirectionalIsolate +
         message.sliced(close);
}

}  // namespace kalvit
