// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Event types of the window's components, bound to the form's handlers by name
// when the window is loaded (see TForm1::BindEvents).
#pragma once

#include <functional>

class QObject;

namespace kalvit {

// A plain notification: a click, a radio button becoming checked.
using TNotifyEvent = std::function<void(QObject* Sender)>;
// A character typed into an edit. The handler may replace Key; the null
// character means the edit never receives it.
using TKeyPressEvent = std::function<void(QObject* Sender, char& Key)>;

}  // namespace kalvit
