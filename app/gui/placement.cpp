// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/placement.h"

#include <algorithm>

namespace kalvit {
namespace {

// One axis: pull the far edge back inside, then the near edge (which wins).
int FittedStart(int start, int length, int areaStart, int areaLength) {
  const int farthest = areaStart + areaLength - length;
  return std::max(std::min(start, farthest), areaStart);
}

}  // namespace

QPoint FittedPosition(const QRect& frame, const QRect& available) {
  return {FittedStart(frame.x(), frame.width(), available.x(), available.width()),
          FittedStart(frame.y(), frame.height(), available.y(), available.height())};
}

}  // namespace kalvit
