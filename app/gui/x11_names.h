// Window names on an X11 desktop.
#pragma once

class QString;
class QWidget;

// Sets the top-level `window`'s caption (WM_NAME, _NET_WM_NAME) and icon name
// (WM_ICON_NAME, _NET_WM_ICON_NAME) exactly, without Qt's habit of adding the
// application display name to the caption. Does nothing off X11.
void SetX11WindowNames(QWidget* window, const QString& caption, const QString& iconName);
// Asks the X server for the atoms the names need without waiting for the
// answer, which the next SetX11WindowNames() takes: asked before a window is
// created, it has arrived by the time the window is named.
void AskX11NameAtoms();
