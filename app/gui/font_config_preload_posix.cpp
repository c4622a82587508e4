// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fontconfig/fontconfig.h>

#include "app/gui/font_config_preload.h"

namespace kalvit {

FontConfigPreload::FontConfigPreload() {
  // FcInit loads the configuration only once: a later call (Qt's) returns at
  // once. Two calls at the same time would both read it, one copy thrown
  // away, which Wait() keeps from happening.
  reader_ = std::thread([] { FcInit(); });
}

FontConfigPreload::~FontConfigPreload() { Wait(); }

void FontConfigPreload::Wait() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace kalvit
