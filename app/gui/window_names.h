// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's names and icon as the desktop shows them. On X11
// (window_names_x11.cpp) the program sets them on the native window itself:
// Qt would append its application display name to the caption and convert
// every size of the icon before the window is mapped. Elsewhere Qt's own way
// is right and these do nothing (window_names_windows.cpp; on Wayland the
// X11 file finds no X11 connection).
#pragma once

#include <cstddef>
#include <cstdint>

class QString;
class QWidget;

namespace kalvit {

// Whether the application runs on an X11 display.
bool OnX11();

// Sets the top-level `window`'s caption (WM_NAME, _NET_WM_NAME) and icon name
// (WM_ICON_NAME, _NET_WM_ICON_NAME) exactly, without Qt's habit of adding the
// application display name to the caption.
void SetWindowNames(QWidget* window, const QString& caption, const QString& iconName);
// Gives the top-level `window`'s native window the icon `words` (count
// 32-bit words in the _NET_WM_ICON layout: width, height, pixels, for each
// size), sent as they are: no copy, no conversion. Does nothing before the
// native window exists.
void SetWindowIconWords(QWidget* window, const uint32_t* words, size_t count);
// Asks the X server for the atoms the names and the icon need without waiting
// for the answer, which the next SetWindowNames() takes: asked before a window
// is created, it has arrived by the time the window is named.
void PrepareWindowNames();

}  // namespace kalvit
