// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The scale factors Qt reads from the environment: QT_SCALE_FACTOR, and each
// factor of QT_SCREEN_SCALE_FACTORS ("2;1.5" or "HDMI-1=2;DP-1=1.5"). With
// 0, a negative factor, NaN, infinity or 1e9 Qt maps no window at all and the
// program would run unseen until killed; 0.01 gives a window of 2 x 1 pixels
// and 200 one wider than X11 can draw. A factor must therefore be a number
// from kMinScaleFactor to kMaxScaleFactor; a variable holding anything else
// is ignored (taken out of the environment before Qt reads it, so the
// screen's own scaling applies) with a warning on standard error.
#pragma once

#include <optional>
#include <string>

namespace kalvit {

constexpr double kMinScaleFactor = 0.1;
constexpr double kMaxScaleFactor = 20;

// Why `value` of QT_SCALE_FACTOR (or of QT_SCREEN_SCALE_FACTORS when
// `perScreen`) cannot be used; nothing when it can, or when it is empty.
//   "2" -> nothing    "0" -> "not a scale factor from 0.1 to 20"
//   per screen: "DP-1=2;HDMI-1=1e9" -> "not a list of scale factors from 0.1 to 20"
std::optional<std::string> ScaleFactorProblem(const std::string& value, bool perScreen);

// Takes each unusable scale factor variable out of the environment and warns:
//   kalvit: ignoring QT_SCALE_FACTOR=0: not a scale factor from 0.1 to 20
void IgnoreUnusableScaleFactors();

}  // namespace kalvit
