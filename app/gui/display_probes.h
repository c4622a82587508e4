// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What can be found out about a display from outside Qt, for the line the
// program prints when it cannot open its window (display_failure.h). Each
// answer is "" when nothing is wrong, else why, e.g. "cannot connect to X
// display :9". The X11 and Wayland probes are in display_probes_posix.cpp;
// on Windows there is nothing to probe and each answers "".
#pragma once

#include <string>

namespace kalvit {

// Whether the X display `display` ("host:display.screen") can be reached.
std::string ProbeX11(const std::string& display);

// Whether the Wayland display `display` (a socket name in `runtimeFolder`,
// XDG_RUNTIME_DIR, or an absolute path) can be reached.
std::string ProbeWayland(const std::string& display, const std::string& runtimeFolder);

// Whether the screen that `display` names exists, e.g. "X display :0.1 has
// no screen 1 (it has screen 0 only)". Qt crashes on a screen number below 0,
// so this is asked before Qt connects. Screen 0, which every X server has,
// costs nothing; another number is checked on a connection of its own, which
// stays open until ReleaseX11Screen(): an X server left without clients
// starts over and turns away whoever connects meanwhile (Qt). A display that
// cannot be reached answers "" here; Qt's own failure then says so.
std::string CheckX11Screen(const std::string& display);
void ReleaseX11Screen();

}  // namespace kalvit
