// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/display_failure.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/common/message_escape.h"
#include "app/gui/display_probes.h"

namespace kalvit {
namespace {

std::string Shown(std::string_view text) { return Escaped(text, Charset::SingleByte); }

// The value after the last `option` in the arguments; "" when there is none.
// Qt reads its options anywhere, "--" included, and with two dashes too
// ("--platform nonsense").
std::string LastOptionValue(const std::vector<std::string>& arguments, const std::string& option) {
  std::string value;
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A later option replaces an earlier one: "-platform xcb --platform wayland" gives "wayland".
    // The ++i steps past the value, so a value that looks like an option is not taken for one. An
    // option in last place has no value and is ignored.
    if (argument == option || argument == "-" + option) value = arguments[++i];
  }
  return value;
}

// Empty parts are dropped: ";wayland;;xcb" at ";" gives "wayland" and "xcb", and an empty list
// gives none. After the last part `end` is list.size(), so `start` moves beyond it and the loop
// ends. The separator must not be empty, or `start` would stop advancing.
std::vector<std::string> Split(const std::string& list, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(separator, start), list.size());
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + separator.size();
  }
  return parts;
}

// The plugin's name without its options: "xcb:foo=1" -> "xcb".
std::string PluginName(const std::string& platform) { return platform.substr(0, platform.find(':')); }

// Tests the beginning of the name only, so "wayland-egl" counts as Wayland too.
bool IsWayland(const std::string& platform) { return PluginName(platform).rfind("wayland", 0) == 0; }

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : separator) + part;
  return joined;
}

// The quoted name after `opening` in `text`, when `text` starts with it.
bool QuotedAfter(const std::string& text, std::string_view opening, std::string& name) {
  // rfind() with position 0 looks at the start of the text alone. `name` is left unchanged
  // whenever the result is false.
  if (text.rfind(opening, 0) != 0) return false;
  const size_t end = text.find('"', opening.size());
  if (end == std::string::npos) return false;
  name = text.substr(opening.size(), end - opening.size());
  return true;
}

// The first cause that applies ends the text. An xcb attempt with an empty display gives "platform
// xcb: no X display (DISPLAY is not set)"; otherwise a probe's reason comes before the bare
// statement that the plugin did not start.
std::string AttemptText(const PlatformAttempt& attempt, const std::vector<std::string>& available) {
  const std::string name = PluginName(attempt.platform);
  std::string text = "platform " + Shown(attempt.platform) + ": ";
  if (name == "xcb") {
    if (attempt.display.empty()) return text + "no X display (DISPLAY is not set)";
    if (!attempt.reason.empty()) return text + attempt.reason;
    return text + "the plugin did not start on X display " + Shown(attempt.display);
  }
  if (IsWayland(attempt.platform)) {
    if (!attempt.reason.empty()) return text + attempt.reason;
    return text + "the plugin did not start on Wayland display " + Shown(attempt.display);
  }
  if (!attempt.pluginFound) {
    text += "no such Qt platform plugin";
    // The names come from AvailablePlugins(), which has already escaped them.
    if (!available.empty()) text += " (available: " + Joined(available, ", ") + ")";
    return text;
  }
  if (!attempt.reason.empty()) return text + attempt.reason;
  return text + "the plugin did not start";
}

// ------------------------------------------------------------ the watch

struct HeldMessage {
  QtMsgType type;
  // A copy, because the message is kept after the handler has returned and the context's pointer
  // may not last that long.
  std::string category;
  QString text;
};

struct WatchState {
  std::vector<std::string> arguments;
  QtMessageHandler previous = nullptr;
  std::vector<HeldMessage> held;
  // True from the end of the StartWatch constructor to the first Done() that gets past its check.
  bool watching = false;
};

// Qt's message handler is a plain function without an object to carry data, so the handler and
// StartWatch share this one state. It is built at the first call.
WatchState& Watch() {
  static WatchState state;
  return state;
}

std::vector<std::string> HeldTexts() {
  std::vector<std::string> texts;
  for (const HeldMessage& message : Watch().held) texts.push_back(message.text.toStdString());
  return texts;
}

// Prints the line and ends the program. Nothing has been shown or written;
// the half-built application needs no tearing down (and exit() would run
// destructors on it).
[[noreturn]] void Fail(const std::vector<PlatformAttempt>& attempts, const std::vector<std::string>& available,
                       const std::string& qtMessage) {
  const std::string line = DisplayFailureLine(attempts, available, qtMessage);
  std::fprintf(stderr, "%s\n", line.c_str());
  // _Exit() need not flush the streams, so the line is flushed here first.
  std::fflush(stderr);
  std::_Exit(1);
}

// What was tried, from Qt's own words, with the displays probed.
PlatformAttempt AttemptOf(const PluginTried& plugin, const std::vector<std::string>& arguments) {
  // For xcb without a display there is nothing to probe, and AttemptText() has its own words for
  // that case. A Wayland display is never empty here, since DisplayOf() falls back to "wayland-0".
  PlatformAttempt attempt{plugin.name, DisplayOf(plugin.name, arguments, ProcessEnvironment), {}, plugin.found};
  if (PluginName(plugin.name) == "xcb") {
    if (!attempt.display.empty()) attempt.reason = ProbeX11(attempt.display);
  } else if (IsWayland(plugin.name)) {
    attempt.reason = ProbeWayland(attempt.display, ProcessEnvironment("XDG_RUNTIME_DIR"));
  }
  return attempt;
}

// Runs inside Qt's fatal message and must not return, as Qt would then abort the program. The
// plugins tried are read from the messages held before this one, the available ones from the fatal
// text itself, of which only the first line is passed on as Qt's words.
[[noreturn]] void ReportAndExit(const QString& fatalMessage) {
  const std::string fatal = fatalMessage.toStdString();
  std::vector<PlatformAttempt> attempts;
  for (const PluginTried& plugin : PluginsTried(HeldTexts())) attempts.push_back(AttemptOf(plugin, Watch().arguments));
  Fail(attempts, AvailablePlugins(fatal), fatal.substr(0, fatal.find('\n')));
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) ReportAndExit(text);
  // Nothing is printed yet: the text either serves the failure report or is handed to the previous
  // handler by Done().
  Watch().held.push_back({type, context.category ? context.category : "", text});
}

// Qt crashes on a screen number below 0 and gives a misleading account of
// one the server lacks: the X screen is checked first, where Qt would get
// to xcb (after Wayland displays that cannot be reached, say).
void CheckX11ScreenFirst(const std::vector<std::string>& arguments) {
  std::vector<PlatformAttempt> before;
  // Follows the order in which Qt would try the platforms. With "wayland;xcb" and an unreachable
  // Wayland display, that reason is noted and the X screen checked next; if it fails as well, the
  // line names both. The first platform that looks usable, or is neither xcb nor Wayland, leaves
  // the matter to Qt.
  for (const std::string& platform : PlatformsToTry(arguments, ProcessEnvironment)) {
    const std::string display = DisplayOf(platform, arguments, ProcessEnvironment);
    if (PluginName(platform) == "xcb") {
      const std::string reason = CheckX11Screen(display);
      if (reason.empty()) return;
      before.push_back({PluginName(platform), display, reason, true});
      Fail(before, {}, "");
    }
    if (!IsWayland(platform)) return;
    const std::string reason = ProbeWayland(display, ProcessEnvironment("XDG_RUNTIME_DIR"));
    if (reason.empty()) return;
    // If the list ends without xcb, these notes are dropped and Qt makes its own attempt under the
    // message handler.
    before.push_back({PluginName(platform), display, reason, true});
  }
}

}  // namespace

std::string ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one look the same to the callers.
  return value ? value : "";
}

std::vector<std::string> PlatformsToTry(const std::vector<std::string>& arguments,
                                        const EnvironmentReader& environment) {
  // The first source that is not empty decides: the option, then QT_QPA_PLATFORM, then the kind of
  // session. With neither of the first two and WAYLAND_DISPLAY set, the result is "wayland" and
  // "xcb", in that order.
  std::string list = LastOptionValue(arguments, "-platform");
  if (list.empty()) list = environment("QT_QPA_PLATFORM");
  if (list.empty()) {
    const bool wayland = !environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland";
    list = wayland ? "wayland;xcb" : "xcb";
  }
  return Split(list, ";");
}

std::string DisplayOf(const std::string& platform, const std::vector<std::string>& arguments,
                      const EnvironmentReader& environment) {
  if (PluginName(platform) == "xcb") {
    const std::string option = LastOptionValue(arguments, "-display");
    return option.empty() ? environment("DISPLAY") : option;
  }
  if (IsWayland(platform)) {
    const std::string display = environment("WAYLAND_DISPLAY");
    return display.empty() ? "wayland-0" : display;
  }
  // Other platforms have no display to name.
  return {};
}

// Keeps the order of the messages, which is the order of the attempts in the report. "Could not
// load" means the plugin was there but failed, hence found is true; texts with neither opening are
// passed over.
std::vector<PluginTried> PluginsTried(const std::vector<std::string>& qtMessages) {
  std::vector<PluginTried> tried;
  std::string name;
  for (const std::string& text : qtMessages) {
    if (QuotedAfter(text, "Could not find the Qt platform plugin \"", name)) tried.push_back({name, false});
    if (QuotedAfter(text, "Could not load the Qt platform plugin \"", name)) tried.push_back({name, true});
  }
  return tried;
}

std::vector<std::string> AvailablePlugins(const std::string& qtFatalMessage) {
  constexpr std::string_view kOpening = "Available platform plugins are: ";
  const size_t start = qtFatalMessage.find(kOpening);
  if (start == std::string::npos) return {};
  const size_t from = start + kOpening.size();
  // The list ends at a full stop or line end: "Available platform plugins are: offscreen, xcb."
  // gives "offscreen" and "xcb". Without either, find_first_of() gives npos and substr() takes the
  // rest of the text.
  const size_t end = qtFatalMessage.find_first_of(".\n", from);
  std::vector<std::string> plugins;
  for (const std::string& plugin : Split(qtFatalMessage.substr(from, end - from), ", "))
    plugins.push_back(Shown(plugin));
  return plugins;
}

std::string DisplayFailureLine(const std::vector<PlatformAttempt>& attempts,
                               const std::vector<std::string>& availablePlugins, const std::string& qtMessage) {
  std::vector<std::string> parts;
  bool explained = false;
  for (const PlatformAttempt& attempt : attempts) {
    parts.push_back(AttemptText(attempt, availablePlugins));
    // One attempt with a known cause is enough to leave Qt's message out of the line.
    explained = explained || !attempt.reason.empty() || !attempt.pluginFound ||
                (PluginName(attempt.platform) == "xcb" && attempt.display.empty());
  }
  std::string line = "kalvit: cannot open the window";
  if (!parts.empty()) line += ": " + Joined(parts, "; ");
  // Where nothing outside Qt explains it, Qt's own words do.
  if (!explained && !qtMessage.empty()) line += " (Qt: " + Shown(qtMessage) + ")";
  return line;
}

StartWatch::StartWatch(std::vector<std::string> arguments) {
  WatchState& state = Watch();
  state.arguments = std::move(arguments);
  state.held.clear();
  // Comes before the handler is installed and may end the program here. No Qt message has been
  // held by then, so the list cleared above is still empty.
  CheckX11ScreenFirst(state.arguments);
  state.previous = qInstallMessageHandler(HoldMessage);
  state.watching = true;
}

StartWatch::~StartWatch() { Done(); }

void StartWatch::Done() {
  WatchState& state = Watch();
  // Lets Done() be called early and again by the destructor: the second call finds the watch over
  // and does nothing.
  if (!state.watching) return;
  ReleaseX11Screen();
  if (qGuiApp != nullptr && QGuiApplication::screens().isEmpty()) {
    // A plugin that starts without a screen (linuxfb without a frame buffer):
    // Qt would abort once the first window is made.
    const std::string platform = QGuiApplication::platformName().toStdString();
    // Does not return. The held messages are still in place at this point and become part of the
    // reason.
    Fail({{platform, {}, "the plugin found no screen (Qt: " + Shown(Joined(HeldTexts(), "; ")) + ")", true}}, {}, "");
  }
  state.watching = false;
  // The previous handler is back before the messages are replayed, so anything logged meanwhile
  // goes to it and is not held again.
  qInstallMessageHandler(state.previous);
  for (const HeldMessage& message : std::exchange(state.held, {})) {
    // Only type, category and text were kept, so the replayed context has no file, line or
    // function.
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    if (state.previous) state.previous(message.type, context, message.text);
  }
}

}  // namespace kalvit
