// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application shell's Windows side.
//
// Names: a Windows window has one caption, which the task-bar button, the task
// switcher and the window's own title bar all show: "华氏与摄氏换算 V1.0". The
// application title "Tervelo--华氏与摄氏换算 V1.0" is the error boxes'
// caption and the executable's file description (app/windows/kalvit.rc.in),
// which Windows shows for the program in Task Manager and in the task bar's
// jump list. There is no X11 icon name to set.
//
// (The main window re-reads the decimal separator on Windows' settings-change
// messages itself: window/system_locale.h.)
#include "app/gui/application.h"
#include "app/gui/x11_names.h"

void SetX11WindowNames(QWidget*, const QString&, const QString&) {}
void AskX11NameAtoms() {}
bool OnX11() { return false; }
void SetX11WindowIcon(QWidget*, const uint32_t*, size_t) {}

// A Windows GUI program is ended by WM_CLOSE or the end of the session, which
// Qt turns into closing the main window; there are no signals to catch.
void TApplication::CloseOnTerminationSignals() {}
