// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves a picture of the X screen as PNG:
//   kalvit_screen_grab OUTPUT.png                   the whole screen
//   kalvit_screen_grab OUTPUT.png WINDOW_ID         one window (decimal or 0x hex id)
//   kalvit_screen_grab OUTPUT.png X Y WIDTH HEIGHT  a rectangle of the screen
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <optional>

namespace {

std::optional<qulonglong> WindowId(const char* text) {
  bool ok = false;
  const qulonglong value = QByteArray(text).toULongLong(&ok, 0);
  return ok ? std::optional(value) : std::nullopt;
}

// A coordinate or a size; a rectangle may start left of or above the screen.
std::optional<int> Coordinate(const char* text) {
  bool ok = false;
  const int value = QByteArray(text).toInt(&ok, 10);
  return ok ? std::optional(value) : std::nullopt;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s OUTPUT.png [WINDOW_ID | X Y WIDTH HEIGHT]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3 && argc != 6) return Usage(argv[0]);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    std::fprintf(stderr, "%s: no screen\n", argv[0]);
    return 1;
  }
  QPixmap shot;
  if (argc == 2) {
    shot = screen->grabWindow(0);
  } else if (argc == 3) {
    const auto window = WindowId(argv[2]);
    if (!window) return Usage(argv[0]);
    shot = screen->grabWindow(static_cast<WId>(*window));
  } else {
    int rect[4] = {};
    for (int i = 0; i < 4; ++i) {
      const auto value = Coordinate(argv[2 + i]);
      if (!value) return Usage(argv[0]);
      rect[i] = *value;
    }
    shot = screen->grabWindow(0, rect[0], rect[1], rect[2], rect[3]);
  }
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
