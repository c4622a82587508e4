// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/command_line.h"

namespace kalvit {

// Continues a line HelpText() has begun, so the first line has no indent and the second is
// indented to the column of the descriptions.
std::string_view PlatformPluginExamples() {
  return "(xcb, wayland,\n"
         "                             offscreen, ...)\n";
}

std::string_view X11OptionsHelp() {
  return "  -display DISPLAY           the X server to connect to (X11)\n"
         "  -geometry WxH+X+Y          the main window's geometry (X11)\n";
}

}  // namespace kalvit
