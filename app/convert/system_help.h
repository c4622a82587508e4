// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The paragraph of --help on what differs between systems (where the
// separator comes from, line ends, the console, the charset of messages),
// given by system_help_posix.cpp or system_help_windows.cpp.
#pragma once

#include <string_view>

namespace kalvit::convert {

extern const std::string_view kSystemHelp;

}  // namespace kalvit::convert
