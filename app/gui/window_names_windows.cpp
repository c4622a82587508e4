// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Names on Windows: a Windows window has one caption, which the task-bar
// button, the task switcher and the window's own title bar all show:
// "华氏与摄氏换算 V1.0". The application title "Tervelo--华氏与摄氏换算 V1.0"
// is the error boxes' caption and the executable's file description
// (app/windows/kalvit.rc.in), which Windows shows for the program in Task
// Manager and in the task bar's jump list. There is no icon name, and Qt gives
// the window its icon: nothing to do here.
//
// (The main window re-reads the decimal separator on Windows' settings-change
// messages itself: window/system_locale.h.)
#include "app/gui/window_names.h"

namespace kalvit {

bool OnX11() { return false; }
void SetWindowNames(QWidget*, const QString&, const QString&) {}
void SetWindowIconWords(QWidget*, const uint32_t*, size_t) {}
void PrepareWindowNames() {}

}  // namespace kalvit
