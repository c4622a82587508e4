// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What `kalvit` does with its command line: Qt's own options are Qt's; of
// the rest only --help and --version mean anything, and both print a text and
// end the program before any window exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvit {

enum class StartAction { RunWindow, PrintHelp, PrintVersion };

// The first --help (-h) or --version decides; everything else, including the
// values of Qt's options, leaves the program to start its window.
StartAction ActionFromArguments(const std::vector<std::string>& arguments);

std::string HelpText();
std::string VersionText();

// The parts of the help that differ between window systems
// (command_line_posix.cpp, command_line_windows.cpp): the plugins -platform
// takes, to the end of the option's description, and the lines of the X11
// options.
std::string_view PlatformPluginExamples();
std::string_view X11OptionsHelp();

}  // namespace kalvit
