// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What `kalvit` does with its command line: Qt's own options are Qt's; of
// the rest only --help and --version mean anything, and both print a text and
// end the program before any window exists.
#pragma once

#include <string>
#include <vector>

enum class StartAction { RunWindow, PrintHelp, PrintVersion };

// The first --help (-h) or --version decides; everything else, including the
// values of Qt's options, leaves the program to start its window.
StartAction ActionFromArguments(const std::vector<std::string>& arguments);

std::string HelpText();
std::string VersionText();
