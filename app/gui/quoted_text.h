// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A message quoting a rejected text, as the error box shows it. The program's
// own words stand around the quote ("'<text>' is not a valid floating point
// value."), and nothing pasted into a number box may reorder or hide them: a
// right-to-left override would turn them around, and right-to-left letters at
// the start make a label lay the whole line out from right to left. Where the
// quoted text (from the first apostrophe to the last) holds a character of a
// right-to-left script or a bidirectional control, it is shown isolated
// between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE,
// which keep it from acting on the words around it. Each bidirectional
// control in it, and each paragraph separator but the line feed, is then
// shown as kalvit-convert shows it (\uHHHH, \xHH below U+0020), so that none
// can end the isolation early or pass unseen. Any other message is shown as
// it is.
//   "'12<U+202E>3' is not ..." -> "'<U+2068>12\u202E3<U+2069>' is not ..."
//   "'1-2' is not ..."         -> unchanged
#pragma once

#include <QString>

namespace kalvit {

QString QuotedForDisplay(const QString& message);

}  // namespace kalvit
