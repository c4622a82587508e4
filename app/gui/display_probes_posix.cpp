// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/common/message_escape.h"
#include "app/gui/display_probes.h"

namespace kalvit {
namespace {

std::string Shown(const std::string& text) { return Escaped(text, Charset::SingleByte); }

// The screen number as the display name writes it ("4294967295" in
// ":0.4294967295", which the X library reads as -1).
std::string ScreenText(const std::string& display) {
  const size_t dot = display.find('.', display.rfind(':'));
  return dot == std::string::npos ? "0" : display.substr(dot + 1);
}

std::string ScreensText(int count) {
  if (count == 1) return "it has screen 0 only";
  return "it has screens 0 to " + std::to_string(count - 1);
}

// Held from CheckX11Screen() until ReleaseX11Screen(), even when the connection failed.
xcb_connection_t* screenCheck = nullptr;

}  // namespace

std::string ProbeX11(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  // xcb_connect() returns an object even on failure, never null, and that too must be freed here.
  xcb_disconnect(connection);
  if (failed) return "cannot connect to X display " + Shown(display);
  return {};
}

std::string ProbeWayland(const std::string& display, const std::string& runtimeFolder) {
  std::string path = display;
  if (path.empty() || path[0] != '/') {
    if (runtimeFolder.empty()) return "no Wayland display (XDG_RUNTIME_DIR is not set)";
    path = runtimeFolder + "/" + display;
  }
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  bool reached = false;
  // Strictly less, so that a zero byte from the cleared address still ends the path. A longer path
  // counts as unreachable without a connection attempt.
  if (path.size() < sizeof address.sun_path) {
    std::copy(path.begin(), path.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    reached = socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0) ::close(socket);
  }
  if (!reached) return "cannot connect to Wayland display " + Shown(display);
  return {};
}

std::string CheckX11Screen(const std::string& display) {
  char* host = nullptr;
  int number = 0;
  int screen = 0;
  const bool parsed = xcb_parse_display(display.c_str(), &host, &number, &screen) != 0;
  std::free(host);
  if (!parsed || screen == 0) return {};
  // Drops the connection of an earlier check, which the assignment below would otherwise leak.
  ReleaseX11Screen();
  // Without the screen number, so the connection tells how many there are.
  screenCheck = xcb_connect(display.c_str(), nullptr);
  // The failed connection stays in screenCheck; ReleaseX11Screen() frees it.
  if (xcb_connection_has_error(screenCheck) != 0) return {};
  const int screens = xcb_setup_roots_length(xcb_get_setup(screenCheck));
  // Both bounds are needed: ":0.4294967295" parses as -1, which is below any screen count. With
  // two screens only 1 passes here, as 0 has returned above.
  if (screen > 0 && screen < screens) return {};
  return "X display " + Shown(display) + " has no screen " + Shown(ScreenText(display)) + " (" + ScreensText(screens) +
         ")";
}

void ReleaseX11Screen() {
  if (screenCheck != nullptr) xcb_disconnect(screenCheck);
  // Cleared so that a second call does nothing instead of disconnecting twice.
  screenCheck = nullptr;
}

}  // namespace kalvit
