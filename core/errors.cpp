// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/errors.h"

namespace kalvit {

std::string WithFinalStop(std::string_view message) {
  std::string shown(message);
  // Compare as unsigned bytes: every byte of a multi-byte character is >= 0x80.
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown += '.';
  return shown;
}

}  // namespace kalvit
