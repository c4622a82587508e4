// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starting without a usable display. Qt ends the program with abort() (a core
// dump, exit status 134) when no platform plugin can start: no X display, one
// that cannot be reached, an unknown -platform; it crashes on a screen number
// below 0, and a plugin that starts without any screen (linuxfb without a
// frame buffer) aborts once the first window is made. While the application
// object is being built, a StartWatch holds Qt's messages back. The program
// prints one line instead, built from what Qt reported (which plugins it
// tried, whether it found them, the plugins it has) and from probes of the
// displays named, and exits with status 1. Once the application is built with
// a screen, the held messages are passed on unchanged.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kalvit {

// Reads an environment variable; "" when it is not set.
using EnvironmentReader = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// The platforms Qt tries, in order, each possibly with ":options": the value
// of the last -platform (or --platform) option, wherever it stands, else QT_QPA_PLATFORM ("a;b" tries a then b),
// else wayland then xcb in a Wayland session (WAYLAND_DISPLAY set or
// XDG_SESSION_TYPE=wayland), else xcb. Used to check the X screen before Qt
// connects (see StartWatch).
//   {"kalvit", "-platform", "nonsense"}      -> {"nonsense"}
//   QT_QPA_PLATFORM="wayland;xcb"            -> {"wayland", "xcb"}
std::vector<std::string> PlatformsToTry(const std::vector<std::string>& arguments,
                                        const EnvironmentReader& environment);

// The display a platform connects to: for xcb the last -display option or
// DISPLAY, for wayland WAYLAND_DISPLAY or wayland-0; "" for other platforms
// and for an xcb without one.
std::string DisplayOf(const std::string& platform, const std::vector<std::string>& arguments,
                      const EnvironmentReader& environment);

// What Qt said while it failed to start a platform: the plugins it tried, in
// order, and whether it found each (its "Could not find the Qt platform
// plugin" and "Could not load ... even though it was found" messages).
struct PluginTried {
  std::string name;
  bool found;
};
std::vector<PluginTried> PluginsTried(const std::vector<std::string>& qtMessages);
// The plugins Qt has, as its fatal message lists them ("Available platform
// plugins are: a, b."); none when it does not.
std::vector<std::string> AvailablePlugins(const std::string& qtFatalMessage);

// What is found out about one platform that did not start.
struct PlatformAttempt {
  std::string platform;  // as Qt names it
  std::string display;   // "" when none is given (see DisplayOf)
  // Why it failed, as far as can be told from outside Qt, e.g. "cannot
  // connect to X display :999"; "" when the display answers or the platform
  // needs none.
  std::string reason;
  // For a platform other than xcb and wayland: whether Qt has a plugin of
  // that name.
  bool pluginFound = true;
};

// The one line printed, without its newline; the display and platform names
// are shown with every byte outside printable ASCII as \xHH (and "\" as "\\").
//   {xcb, "", "DISPLAY is not set"} ->
//   "kalvit: cannot open the window: platform xcb: no X display (DISPLAY is not set)"
std::string DisplayFailureLine(const std::vector<PlatformAttempt>& attempts,
                               const std::vector<std::string>& availablePlugins, const std::string& qtMessage);

// Holds Qt's messages back while it lives, until Done(); see above. Made
// before the application object: it checks the X screen first.
class StartWatch {
 public:
  explicit StartWatch(std::vector<std::string> arguments);
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // The application object is built: ends the program when its platform has
  // no screen, else passes the held messages on.
  void Done();
};

}  // namespace kalvit
