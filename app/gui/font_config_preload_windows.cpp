// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt on Windows takes its fonts from the system, not from fontconfig: nothing
// to read ahead.
#include "app/gui/font_config_preload.h"

namespace kalvit {

FontConfigPreload::FontConfigPreload() = default;
FontConfigPreload::~FontConfigPreload() = default;
void FontConfigPreload::Wait() {}

}  // namespace kalvit
