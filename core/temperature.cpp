// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The formulas run step by step in extended precision, each operation rounded
// to 64 bits, in the order written; only the final narrowing rounds to double.
#include "core/temperature.h"

namespace kalvit {
namespace {

// The formulas' whole numbers, exact (loading them raises nothing).
constexpr Extended kFive = ExactInteger(5);
constexpr Extended kNine = ExactInteger(9);
constexpr Extended kThirtyTwo = ExactInteger(32);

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
