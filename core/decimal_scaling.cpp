// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scaling by powers of ten through the three-group table, one rounded
// product (or quotient) per group.
#include "core/decimal_scaling.h"

#include <cstddef>

namespace kalvit {

Extended ScaleByPowerOfTenGeneral(Fpu& fpu, Extended a, int n) {
  if (n == 0) return a;
  if (n <= -kPow10Limit) return Extended{0, static_cast<std::uint16_t>(a.signExponent & kSignBit)};
  const bool up = n > 0;
  auto apply = [&](Extended factor) { a = up ? fpu.Mul(a, factor) : fpu.Div(a, factor); };
  int m = up ? n : -n;
  // Not reached by reading or writing; keeps larger powers from indexing
  // past the table.
  while (m >= kPow10Limit) {
    apply(kPow10Steps512.back());
    m -= 512 * static_cast<int>(kPow10Steps512.size());
  }
  apply(kPow10Units[static_cast<std::size_t>(m % 32)]);
  if (const int k = (m / 32) % 16; k != 0) apply(kPow10Steps32[static_cast<std::size_t>(k - 1)]);
  if (const int k = m / 512; k != 0) apply(kPow10Steps512[static_cast<std::size_t>(k - 1)]);
  return a;
}

}  // namespace kalvit
