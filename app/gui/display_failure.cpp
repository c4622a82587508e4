// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/display_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define KALVIT_PROBE_X11 1
#endif
#if __has_include(<sys/un.h>)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define KALVIT_PROBE_WAYLAND 1
#endif

namespace {

// The value after the last `option` in the arguments; "" when there is none.
// Qt reads its options anywhere, "--" included, and with two dashes too
// ("--platform nonsense").
std::string LastOptionValue(const std::vector<std::string>& arguments, const std::string& option) {
  std::string value;
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == option || argument == "-" + option) value = arguments[++i];
  }
  return value;
}

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(';', start), list.size());
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The plugin's name without its options: "xcb:foo=1" -> "xcb".
std::string PluginName(const std::string& platform) { return platform.substr(0, platform.find(':')); }

bool IsWayland(const std::string& platform) { return PluginName(platform).rfind("wayland", 0) == 0; }

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : separator) + part;
  return joined;
}

std::string AttemptText(const PlatformAttempt& attempt, const std::vector<std::string>& available) {
  const std::string name = PluginName(attempt.platform);
  std::string text = "platform " + Printable(attempt.platform) + ": ";
  if (name == "xcb") {
    if (attempt.display.empty()) return text + "no X display (DISPLAY is not set)";
    if (!attempt.reason.empty()) return text + attempt.reason;
    return text + "the plugin did not start on X display " + Printable(attempt.display);
  }
  if (IsWayland(attempt.platform)) {
    if (!attempt.reason.empty()) return text + attempt.reason;
    return text + "the plugin did not start on Wayland display " + Printable(attempt.display);
  }
  if (!attempt.pluginFound) {
    text += "no such Qt platform plugin";
    if (!available.empty()) text += " (available: " + Joined(available, ", ") + ")";
    return text;
  }
  return text + "the plugin did not start";
}

// ------------------------------------------------------------ probes

std::string ProbeX11(const std::string& display) {
#ifdef KALVIT_PROBE_X11
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) return "cannot connect to X display " + Printable(display);
#else
  (void)display;
#endif
  return {};
}

std::string ProbeWayland(const std::string& display, const EnvironmentReader& environment) {
#ifdef KALVIT_PROBE_WAYLAND
  std::string path = display;
  if (path.empty() || path[0] != '/') {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return "no Wayland display (XDG_RUNTIME_DIR is not set)";
    path = runtime + "/" + display;
  }
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  bool reached = false;
  if (path.size() < sizeof address.sun_path) {
    std::copy(path.begin(), path.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    reached = socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0) ::close(socket);
  }
  if (!reached) return "cannot connect to Wayland display " + Printable(display);
#else
  (void)display;
  (void)environment;
#endif
  return {};
}

// The platform plugins Qt can find: the keys in the plugins' metadata, in the
// folders Qt searches.
std::vector<std::string> AvailablePlugins(const std::vector<std::string>& arguments,
                                          const EnvironmentReader& environment) {
  QStringList folders;
  for (const std::string& extra :
       {LastOptionValue(arguments, "-platformpluginpath"), environment("QT_QPA_PLATFORM_PLUGIN_PATH")}) {
    if (!extra.empty()) folders << QString::fromLocal8Bit(extra);
  }
  for (const QString& path : QCoreApplication::libraryPaths()) folders << path + QStringLiteral("/platforms");
  std::vector<std::string> keys;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      const QPluginLoader loader(dir.filePath(file));
      const QJsonArray names =
          loader.metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
      for (const auto& name : names) keys.push_back(Printable(name.toString().toLower().toStdString()));
    }
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// ------------------------------------------------------------ the watch

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

struct WatchState {
  std::vector<std::string> arguments;
  QtMessageHandler previous = nullptr;
  std::vector<HeldMessage> held;
  bool watching = false;
};

WatchState& Watch() {
  static WatchState state;
  return state;
}

[[noreturn]] void ReportAndExit(const QString& fatalMessage) {
  const WatchState& state = Watch();
  const EnvironmentReader environment = ProcessEnvironment;
  std::vector<PlatformAttempt> attempts;
  bool needPlugins = false;
  for (const std::string& platform : PlatformsToTry(state.arguments, environment)) {
    PlatformAttempt attempt{platform, DisplayOf(platform, state.arguments, environment), {}, true};
    const std::string name = PluginName(platform);
    if (name == "xcb") {
      if (!attempt.display.empty()) attempt.reason = ProbeX11(attempt.display);
    } else if (IsWayland(platform)) {
      attempt.reason = ProbeWayland(attempt.display, environment);
    } else {
      needPlugins = true;
    }
    attempts.push_back(attempt);
  }
  std::vector<std::string> available;
  if (needPlugins) {
    available = AvailablePlugins(state.arguments, environment);
    for (PlatformAttempt& attempt : attempts) {
      attempt.pluginFound =
          std::find(available.begin(), available.end(), PluginName(attempt.platform)) != available.end();
    }
  }
  const std::string line = DisplayFailureLine(attempts, available, fatalMessage.section(u'\n', 0, 0).toStdString());
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  // Nothing has been shown or written; the half-built application needs no
  // tearing down (and exit() would run destructors on it).
  std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) ReportAndExit(text);
  Watch().held.push_back({type, context.category ? context.category : "", text});
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

std::string ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> PlatformsToTry(const std::vector<std::string>& arguments,
                                        const EnvironmentReader& environment) {
  std::string list = LastOptionValue(arguments, "-platform");
  if (list.empty()) list = environment("QT_QPA_PLATFORM");
  if (list.empty()) {
    const bool wayland = !environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland";
    list = wayland ? "wayland;xcb" : "xcb";
  }
  return SplitList(list);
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
  return {};
}

std::string DisplayFailureLine(const std::vector<PlatformAttempt>& attempts,
                               const std::vector<std::string>& availablePlugins, const std::string& qtMessage) {
  std::vector<std::string> parts;
  bool explained = false;
  for (const PlatformAttempt& attempt : attempts) {
    parts.push_back(AttemptText(attempt, availablePlugins));
    explained = explained || !attempt.reason.empty() || !attempt.pluginFound ||
                (PluginName(attempt.platform) == "xcb" && attempt.display.empty());
  }
  std::string line = "kalvit: cannot open the window: " + Joined(parts, "; ");
  // Where nothing outside Qt explains it, Qt's own words do.
  if (!explained && !qtMessage.empty()) line += " (Qt: " + Printable(qtMessage) + ")";
  return line;
}

StartWatch::StartWatch(std::vector<std::string> arguments) {
  WatchState& state = Watch();
  state.arguments = std::move(arguments);
  state.held.clear();
  state.previous = qInstallMessageHandler(HoldMessage);
  state.watching = true;
}

StartWatch::~StartWatch() { Done(); }

void StartWatch::Done() {
  WatchState& state = Watch();
  if (!state.watching) return;
  state.watching = false;
  qInstallMessageHandler(state.previous);
  for (const HeldMessage& message : std::exchange(state.held, {})) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    if (state.previous) state.previous(message.type, context, message.text);
  }
}
