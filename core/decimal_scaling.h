// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scaling by powers of ten, shared by reading and writing number text.
#pragma once

#include <cstddef>

#include "core/extended.h"
#include "core/pow10_table.h"

namespace kalvit {

// 10^n for 0 <= n < kPow10Limit comes from the power-of-ten table.
inline constexpr int kPow10Limit = 5120;

// The digit multiplier and divisor.
inline constexpr Extended kTen = ExactInteger(10);

// Every scaling that needs more than one entry of the table.
Extended ScaleByPowerOfTenGeneral(Fpu& fpu, Extended a, int n);

// A x 10^n, by the three-group power-of-ten table, each product (or quotient
// for n < 0) rounded under the unit's control word. n <= -5120 gives a zero
// with the sign of A. The common texts need one entry of the first group
// (|n| < 32): that one operation is taken inline.
//   ScaleByPowerOfTen(fpu, 3, 5) -> 300000;  ScaleByPowerOfTen(fpu, 1, -1) -> 0.1 rounded
inline Extended ScaleByPowerOfTen(Fpu& fpu, Extended a, int n) {
  if (n > 0 && n < 32) return fpu.Mul(a, kPow10Units[static_cast<std::size_t>(n)]);
  if (n < 0 && n > -32) return fpu.Div(a, kPow10Units[static_cast<std::size_t>(-n)]);
  return ScaleByPowerOfTenGeneral(fpu, a, n);
}

}  // namespace kalvit
