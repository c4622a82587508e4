// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The formulas run step by step in extended precision, each operation rounded
// to 64 bits, in the order written; only the final narrowing rounds to double.
#include "core/temperature.h"

namespace kalvit {
namespace {

// The formulas' whole numbers as exact extended values (what FILD loads;
// loading them raises nothing).
constexpr Extended kFive = Extended::FromBits(0x4001, 0xA000000000000000ull);
constexpr Extended kNine = Extended::FromBits(0x4002, 0x9000000000000000ull);
constexpr Extended kThirtyTwo = Extended::FromBits(0x4004, 0x8000000000000000ull);

}  // namespace

double ToFahrenheit(Fpu& fpu, double celsius) {
  Extended t = fpu.FromDouble(celsius);
  t = fpu.Mul(t, kNine);
  t = fpu.Div(t, kFive);
  t = fpu.Add(t, kThirtyTwo);
  return fpu.ToDouble(t);
}

double ToCelsius(Fpu& fpu, double fahrenheit) {
  Extended t = fpu.FromDouble(fahrenheit);
  t = fpu.Sub(t, kThirtyTwo);
  t = fpu.Mul(t, kFive);
  t = fpu.Div(t, kNine);
  return fpu.ToDouble(t);
}

}  // namespace kalvit
