// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: the one plugin the program is built with, and none of X11's options.
#include "app/gui/command_line.h"

namespace kalvit {

std::string_view PlatformPluginExamples() { return "(windows)\n"; }

std::string_view X11OptionsHelp() { return {}; }

}  // namespace kalvit
