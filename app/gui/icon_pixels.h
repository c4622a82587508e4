// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's icon at every size (16 to 256 pixels, the classic 32 x 32
// flask among them), written at build time as one block of 32-bit words laid
// out the way X11 window managers read a window's icon (_NET_WM_ICON): width,
// height, then the pixels row by row as non-premultiplied ARGB (Qt's
// Format_ARGB32), for each size in turn, smallest first.
//   {16, 16, <256 pixels>, 22, 22, <484 pixels>, ..., 256, 256, <65536 pixels>}
// The window's icon is made from these words in place: Qt hands the X server
// the same words, with no conversion on the way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kalvit {

extern const uint32_t kWindowIcon[];
extern const size_t kWindowIconWords;

}  // namespace kalvit
