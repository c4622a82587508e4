// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Window names and icon on an X11 desktop.
#pragma once

#include <cstddef>
#include <cstdint>

class QString;
class QWidget;

// Whether the application runs on an X11 display.
bool OnX11();

// Sets the top-level `window`'s caption (WM_NAME, _NET_WM_NAME) and icon name
// (WM_ICON_NAME, _NET_WM_ICON_NAME) exactly, without Qt's habit of adding the
// application display name to the caption. Does nothing off X11.
void SetX11WindowNames(QWidget* window, const QString& caption, const QString& iconName);
// Gives the top-level `window`'s native window the icon `words` (count
// 32-bit words in the _NET_WM_ICON layout: width, height, pixels, for each
// size), sent as they are: no copy, no conversion. Does nothing off X11 or
// before the native window exists.
void SetX11WindowIcon(QWidget* window, const uint32_t* words, size_t count);
// Asks the X server for the atoms the names and the icon need without waiting for the
// answer, which the next SetX11WindowNames() takes: asked before a window is
// created, it has arrived by the time the window is named.
void AskX11NameAtoms();
