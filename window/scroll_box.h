// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's client area host: scroll bars appear while the client is
// smaller than the area the components need. Keys are never used for
// scrolling; they belong to the window's keyboard handling.
#pragma once

#include <QKeyEvent>
#include <QScrollArea>

#include "window/flat/flat_look.h"

namespace kalvit {

class TScrollBox : public QScrollArea {
  Q_OBJECT

 public:
  explicit TScrollBox(QWidget* parent = nullptr) : QScrollArea(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

// The client area. The layout makes it before placing it in the scroll box,
// so it starts out with the window's font: otherwise its controls would be
// laid out in the application's font first (loading that font too) and once
// more on arriving in the window. The window clears it again once the area is
// placed, and from then on the area follows the window's font. It adds no
// signals or properties (no Q_OBJECT): to Qt it stays a plain panel, which is
// how the restyling of the controls on it recognises it.
class TClientArea : public QWidget {
 public:
  explicit TClientArea(QWidget* parent = nullptr) : QWidget(parent) { setFont(FormFont()); }
};

}  // namespace kalvit
