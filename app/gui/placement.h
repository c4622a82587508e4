// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a top-level window goes on its screen.
#pragma once

#include <QPoint>
#include <QRect>

namespace kalvit {

// The top-left corner for a window with the outer rectangle `frame`: unchanged
// when the frame lies inside `available`; otherwise moved just far enough to
// lie inside it. A frame larger than the area keeps its top-left corner on the
// area's top-left corner, so the caption stays reachable.
QPoint FittedPosition(const QRect& frame, const QRect& available);

}  // namespace kalvit
