// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the window hands an error that one of its handlers let escape: the
// application object, which shows it and lets the program carry on.
#pragma once

#include <exception>

class QObject;

namespace kalvit {

class TExceptionHandler {
 public:
  virtual void HandleException(QObject* sender, const std::exception& error) noexcept = 0;

 protected:
  ~TExceptionHandler() = default;
};

}  // namespace kalvit
