// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules behind the program's start: which platforms Qt tries and on
// which display, the line shown when none starts, and which scale factors
// are ignored. The real program is checked in start_edges_test.py.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/common/message_escape.h"
#include "app/gui/display_failure.h"
#include "app/gui/scale_factors.h"

namespace kalvit {
namespace {

using Strings = std::vector<std::string>;
using Environment = std::map<std::string, std::string>;

// Stands in for the process environment, so a case depends on nothing set on the machine. The
// lambda captures its own copy of the map, so the reader stays valid after a temporary map passed
// to it is gone.
EnvironmentReader From(const Environment& environment) {
  return [environment](const char* name) {
    const auto found = environment.find(name);
    // An unset variable reads as an empty string, so a reader built here cannot tell it from one
    // set to nothing.
    return found == environment.end() ? std::string() : found->second;
  };
}

// One row of the table: the command line with the program name first, the only variables that are
// set, and the expected results. Entry i of displays belongs to entry i of platforms, so both
// lists must have the same length and order.
struct PlatformCase {
  const char* name;
  Strings arguments;
  Environment environment;
  Strings platforms;
  Strings displays;
};

TEST(StartRules, PlatformsAndDisplaysTried) {
  const PlatformCase cases[] = {
      {"default", {"kalvit"}, {{"DISPLAY", ":0"}}, {"xcb"}, {":0"}},
      {"no display", {"kalvit"}, {}, {"xcb"}, {""}},
      {"-display wins", {"kalvit", "-display", ":5"}, {{"DISPLAY", ":0"}}, {"xcb"}, {":5"}},
      {"-platform", {"kalvit", "-platform", "nonsense"}, {{"QT_QPA_PLATFORM", "xcb"}}, {"nonsense"}, {""}},
      {"last -platform", {"kalvit", "-platform", "xcb", "-platform", "offscreen"}, {}, {"offscreen"}, {""}},
      // Qt reads its options anywhere, after "--" too, and with two dashes.
      {"after --", {"kalvit", "--", "-platform", "offscreen"}, {}, {"offscreen"}, {""}},
      {"two dashes", {"kalvit", "--platform", "offscreen"}, {}, {"offscreen"}, {""}},
      {"--display", {"kalvit", "--display", ":7"}, {{"DISPLAY", ":0"}}, {"xcb"}, {":7"}},
      {"environment list",
       {"kalvit"},
       {{"QT_QPA_PLATFORM", "wayland;xcb:x=1"}, {"DISPLAY", ":1"}},
       {"wayland", "xcb:x=1"},
       {"wayland-0", ":1"}},
      {"Wayland session",
       {"kalvit"},
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "w-1"}},
       {"wayland", "xcb"},
       {"w-1", ""}},
      {"Wayland display", {"kalvit"}, {{"WAYLAND_DISPLAY", "w-1"}}, {"wayland", "xcb"}, {"w-1", ""}},
  };
  // The "environment list" row, traced: QT_QPA_PLATFORM "wayland;xcb:x=1" splits at the semicolon
  // into two platforms, in that order. WAYLAND_DISPLAY is unset, so wayland gets "wayland-0";
  // "xcb:x=1" keeps its parameter in the name and still takes ":1" from DISPLAY.
  for (const PlatformCase& c : cases) {
    const Strings platforms = PlatformsToTry(c.arguments, From(c.environment));
    EXPECT_EQ(platforms, c.platforms) << c.name;
    Strings displays;
    // Displays are asked for the platforms just returned, not the expected ones, so a wrong
    // platform list can make the second check fail as well.
    for (const std::string& platform : platforms)
      displays.push_back(DisplayOf(platform, c.arguments, From(c.environment)));
    EXPECT_EQ(displays, c.displays) << c.name;
  }
}

TEST(StartRules, OneLineNamesEachPlatformAndDisplay) {
  const std::string head = "kalvit: cannot open the window: ";
  const Strings available = {"offscreen", "xcb"};
  // The first three lines expected here leave "Qt text" out, because an unset display, a given
  // reason or a missing plugin already explains the failure.
  EXPECT_EQ(DisplayFailureLine({{"xcb", "", "", true}}, {}, "Qt text"),
            head + "platform xcb: no X display (DISPLAY is not set)");
  EXPECT_EQ(DisplayFailureLine({{"xcb", ":9", "cannot connect to X display :9", true}}, {}, "Qt text"),
            head + "platform xcb: cannot connect to X display :9");
  // The last field being false means the plugin was not found; this is the case in which the
  // available names are listed.
  EXPECT_EQ(DisplayFailureLine({{"nonsense", "", "", false}}, available, "Qt text"),
            head + "platform nonsense: no such Qt platform plugin (available: offscreen, xcb)");
  // With several platforms tried, the parts follow the order of the attempts, joined by "; ", and
  // the heading appears once.
  EXPECT_EQ(DisplayFailureLine(
                {{"wayland", "w-1", "cannot connect to Wayland display w-1", true}, {"xcb", "", "", true}}, {}, ""),
            head +
                "platform wayland: cannot connect to Wayland display w-1; platform xcb: no X display "
                "(DISPLAY is not set)");
  // Where nothing found outside Qt explains it, Qt's words are added.
  EXPECT_EQ(DisplayFailureLine({{"xcb", ":0", "", true}}, {}, "plugin broke"),
            head + "platform xcb: the plugin did not start on X display :0 (Qt: plugin broke)");
  // Printable characters such as "[2J" pass unchanged. With the single-byte charset the two UTF-8
  // bytes of one accented letter are escaped separately.
  EXPECT_EQ(Escaped("a\x1b[2J\x7f\xc3\xa9", Charset::SingleByte), "a\\x1B[2J\\x7F\\xC3\\xA9");
}

// Qt 6.4's own words while no plugin starts, as the watch holds them.
TEST(StartRules, WhatQtTriedFromItsOwnWords) {
  const Strings held = {
      "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'",
      "Could not find the Qt platform plugin \"nonsense\" in \"\"",
      "could not connect to display :999",
      "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.",
  };
  // Four messages give two entries: the runtime directory and display messages name no plugin.
  // "Could not find" yields found = false, "even though it was found" yields true.
  const std::vector<PluginTried> tried = PluginsTried(held);
  // Fatal on a mismatch, since the lines below index both entries.
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_EQ(tried[0].name, "nonsense");
  EXPECT_FALSE(tried[0].found);
  EXPECT_EQ(tried[1].name, "xcb");
  EXPECT_TRUE(tried[1].found);
  const std::string fatal =
      "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
      "application may fix this problem.\n\nAvailable platform plugins are: wayland-egl, minimal, xcb.\n";
  // The names keep the order of Qt's message, without the spaces after the commas or the closing
  // full stop.
  EXPECT_EQ(AvailablePlugins(fatal), (Strings{"wayland-egl", "minimal", "xcb"}));
  EXPECT_EQ(AvailablePlugins("This application failed to start."), Strings{});
  // Qt's words that name nothing tried leave the line to Qt.
  EXPECT_EQ(DisplayFailureLine({}, {}, "no plugin"), "kalvit: cannot open the window (Qt: no plugin)");
}

TEST(StartRules, UnusableScaleFactorsAreNamed) {
  const std::string single = "not a scale factor from 0.1 to 20";
  const std::string list = "not a list of scale factors from 0.1 to 20";
  const struct {
    const char* value;
    // Selects the list form: entries separated by semicolons, each a factor or NAME=factor. An
    // empty entry, as after "2;", is accepted, but a name without a factor, as in "DP-1=", is not.
    bool perScreen;
    std::string problem;  // "" when usable
  } cases[] = {
      {"1", false, ""},
      {"0.1", false, ""},
      {"20", false, ""},
      {"1.25", false, ""},
      {"", false, ""},
      {" 2 ", false, ""},
      {"0", false, single},
      {"-1", false, single},
      {"nan", false, single},
      {"inf", false, single},
      {"1e9", false, single},
      {"20.5", false, single},
      {"0.09", false, single},
      {"abc", false, single},
      {"2x", false, single},
      {"2;1.5", true, ""},
      {"DP-1=2;HDMI-1=1.5", true, ""},
      {"2;", true, ""},
      {"1e9", true, list},
      {"DP-1=0", true, list},
      {"2;nan", true, list},
      {"DP-1=", true, list},
  };
  // Both limits are inclusive: 0.1 and 20 pass while 0.09 and 20.5 are refused. An empty value is
  // no problem, and blanks around a number are ignored.
  for (const auto& c : cases) {
    const std::optional<std::string> problem = ScaleFactorProblem(c.value, c.perScreen);
    // No problem compares as "". The quotes make blanks visible in a failure, and the suffix tells
    // apart the two rows for "1e9".
    EXPECT_EQ(problem.value_or(""), c.problem) << '"' << c.value << '"' << (c.perScreen ? " per screen" : "");
  }
}

}  // namespace
}  // namespace kalvit
