// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A number box (TEdit) as assistive technology sees it: what Qt's own
// line-edit accessibility gives (role, name, value, states, caret,
// selection, editing), with text look-ups that answer at every offset
// (kalvit::TextUnits; Qt 6.4's spin for ever at the end of the text and
// before a leading sign), one attribute run over the whole text (Qt 6.4
// reports an empty one, and Orca then drops the last character: "98." for
// 98.6), and character rectangles that agree with the offset at a point.
#pragma once

namespace kalvit {

// Makes Qt's accessibility use the box's own interface (once per program;
// TEdit's constructor calls it).
void InstallAccessibleEdit();

}  // namespace kalvit
