// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt on Windows draws on the desktop it runs on: there is no display to name
// or reach, and Qt's own words say what went wrong.
#include "app/gui/display_probes.h"

namespace kalvit {

std::string ProbeX11(const std::string&) { return {}; }
std::string ProbeWayland(const std::string&, const std::string&) { return {}; }
std::string CheckX11Screen(const std::string&) { return {}; }
void ReleaseX11Screen() {}

}  // namespace kalvit
