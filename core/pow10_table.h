// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Powers of ten for scaling decimal numbers, in three groups (56 entries),
// each the extended value nearest the exact power, ties to even.
// A power 10^n with 0 <= n < 5120 is the product of at most one entry of
// each group: 10^n = units[n mod 32] x 32-steps[(n div 32) mod 16]
//                    x 512-steps[n div 512].
// Written by tools/gen_pow10.py into core/pow10_table.cpp.
#pragma once

#include <array>

#include "core/extended.h"

namespace kalvit {

// 10^0 .. 10^31 at index 0..31; exact up to 10^27.
extern const std::array<Extended, 32> kPow10Units;
// 10^(32k) for k = 1..15 at index k - 1.
extern const std::array<Extended, 15> kPow10Steps32;
// 10^(512k) for k = 1..9 at index k - 1.
extern const std::array<Extended, 9> kPow10Steps512;

}  // namespace kalvit
