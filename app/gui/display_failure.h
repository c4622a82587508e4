// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starting without a usable display. Qt ends the program with abort() (a core
// dump, exit status 134) when no platform plugin can start: no X display, one
// that cannot be reached, an unknown -platform. While the application object
// is being built, a StartWatch holds Qt's messages back; Qt's fatal one is
// replaced by one line saying which platform and display were tried, and the
// program exits with status 1. Once the application is built, the held
// messages are passed on unchanged.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Reads an environment variable; "" when it is not set.
using EnvironmentReader = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// The platforms Qt tries, in order, each possibly with ":options": the value
// of the last -platform (or --platform) option, wherever it stands, else QT_QPA_PLATFORM ("a;b" tries a then b),
// else wayland then xcb in a Wayland session (WAYLAND_DISPLAY set or
// XDG_SESSION_TYPE=wayland), else xcb.
//   {"kalvit", "-platform", "nonsense"}      -> {"nonsense"}
//   QT_QPA_PLATFORM="wayland;xcb"            -> {"wayland", "xcb"}
std::vector<std::string> PlatformsToTry(const std::vector<std::string>& arguments,
                                        const EnvironmentReader& environment);

// The display a platform connects to: for xcb the last -display option or
// DISPLAY, for wayland WAYLAND_DISPLAY or wayland-0; "" for other platforms
// and for an xcb without one.
std::string DisplayOf(const std::string& platform, const std::vector<std::string>& arguments,
                      const EnvironmentReader& environment);

// What is found out about one platform that did not start.
struct PlatformAttempt {
  std::string platform;  // as given, options included
  std::string display;   // "" when none is given (see DisplayOf)
  // Why it failed, as far as can be told from outside Qt, e.g. "cannot
  // connect to X display :999"; "" when the display answers or the platform
  // needs none.
  std::string reason;
  // For a platform other than xcb and wayland: whether Qt has a plugin of
  // that name.
  bool pluginFound = true;
};

// `text` safe to print: every byte outside printable ASCII is written \xHH,
// so a name from the environment or the command line cannot drive a terminal.
std::string Printable(const std::string& text);

// The one line printed, without its newline; the display and platform names
// are shown with every byte outside printable ASCII as \xHH.
//   {xcb, "", "DISPLAY is not set"} ->
//   "kalvit: cannot open the window: platform xcb: no X display (DISPLAY is not set)"
std::string DisplayFailureLine(const std::vector<PlatformAttempt>& attempts,
                               const std::vector<std::string>& availablePlugins, const std::string& qtMessage);

// Holds Qt's messages back while it lives, until Done(); see above.
class StartWatch {
 public:
  explicit StartWatch(std::vector<std::string> arguments);
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // The application object is built: pass the held messages on.
  void Done();
};
