// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "kalvit_version.h"

namespace kalvit {
namespace {

// Qt's standard options that take a value in the next argument; the value is
// never read as one of our options (`-qwindowtitle --help` is a title).
constexpr std::array<std::string_view, 12> kQtOptionsWithValue = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
    "-display",         "-geometry",           "-style",         "-stylesheet"};

// Compares the whole argument, so an option with its value attached by "=" does not match and the
// argument after it is still examined.
bool TakesValue(std::string_view argument) {
  return std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), argument) != kQtOptionsWithValue.end();
}

}  // namespace

StartAction ActionFromArguments(const std::vector<std::string>& arguments) {
  // arguments[0] is the program's name.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Whatever follows "--" is not read as an option here: `kalvit -- --help` opens the window.
    if (argument == "--") break;
    // Returning at once makes the first of these options win: `--version --help` prints the
    // version.
    if (argument == "--help" || argument == "-h") return StartAction::PrintHelp;
    if (argument == "--version") return StartAction::PrintVersion;
    // Steps over the value, and the loop's own ++i then goes on behind it: with `-qwindowtitle
    // --help` at 1 and 2, the next argument examined is 3. An option that comes last without a
    // value just ends the loop.
    if (TakesValue(argument)) ++i;
  }
  return StartAction::RunWindow;
}

// The pieces are joined at compile time, so both macros have to be string literals. No line end is
// added after the notice.
std::string VersionText() { return "kalvit (Kalvit) " KALVIT_VERSION "\n" KALVIT_COPYRIGHT_NOTICE; }

std::string HelpText() {
  // The first literal stops in the middle of a line: PlatformPluginExamples() finishes that line
  // and has to bring its own line end. X11OptionsHelp() stands between two finished lines, so it
  // must be whole lines or empty. The std::string around the first literal is what makes the +
  // operators work.
  return std::string(
             "Usage: kalvit [OPTION]...\n"
             "Opens a small window that converts a temperature between degrees Celsius and\n"
             "degrees Fahrenheit. The window takes nothing from the command line; besides\n"
             "Qt's standard options below, only these are understood:\n"
             "\n"
             "  -h, --help                 display this help and exit\n"
             "      --version              output version information and exit\n"
             "\n"
             "Qt's standard options:\n"
             "  -platform NAME[:OPTIONS]   the windowing system plugin ") +
         std::string(PlatformPluginExamples()) +
         "  -platformpluginpath PATH   where to look for windowing system plugins\n"
         "  -platformtheme NAME        the platform theme plugin\n"
         "  -plugin NAME               load an additional input plugin\n" +
         std::string(X11OptionsHelp()) +
         "  -qwindowgeometry WxH+X+Y   the main window's geometry\n"
         "  -qwindowtitle TITLE        the main window's title\n"
         "  -qwindowicon FILE          the main window's icon\n"
         "  -style NAME                the widget style (Fusion, Windows)\n"
         "  -stylesheet FILE           a Qt style sheet for the whole program\n"
         "  -reverse                   lay the window out from right to left\n"
         "  -session ID                restore the session ID\n"
         "  -widgetcount               print the number of widgets left at exit\n"
         "\n"
         "Qt's environment variables apply as well, for example QT_QPA_PLATFORM and\n"
         "QT_SCALE_FACTOR.\n"
         "\n"
         "Exit status: 0 after the window was closed or a text was printed, 1 when the\n"
         "window could not be opened (no usable display or platform).\n";
}

}  // namespace kalvit
