// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two formulas, evaluated in extended precision step by step.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/errors.h"
#include "core/temperature.h"
#include "number_text_fixture.h"

namespace kalvit {
namespace {

using testing::BitsOf;

enum class Formula { ToFahrenheit, ToCelsius };

// Lets one table hold rows for both directions: the row's formula picks the conversion, and the
// caller supplies the unit so it can inspect its state afterwards.
double Apply(Fpu& fpu, Formula formula, double value) {
  return formula == Formula::ToFahrenheit ? ToFahrenheit(fpu, value) : ToCelsius(fpu, value);
}

TEST(Temperature, Table) {
  // Arguments and results are the doubles nearest the decimal literals.
  struct Row {
    Formula formula;
    double argument;
    double result;
    const char* why;
  };
  const Row rows[] = {
      {Formula::ToFahrenheit, -40, -40, "the fixed point"},
      {Formula::ToCelsius, -40, -40, "the fixed point"},
      {Formula::ToFahrenheit, 0, 32, "freezing"},
      {Formula::ToCelsius, 32, 0, "freezing, positive zero"},
      {Formula::ToFahrenheit, 100, 212, "boiling"},
      {Formula::ToCelsius, 212, 100, "boiling"},
      {Formula::ToFahrenheit, 37, 98.6, "body temperature"},
      {Formula::ToCelsius, 98.6, 37, "body temperature, exactly 37"},
      {Formula::ToFahrenheit, 36.6, 97.88, "all-double evaluation would give 97.88000000000001"},
      {Formula::ToCelsius, 0, -17.77777777777778, "zero Fahrenheit"},
      {Formula::ToCelsius, -459.67, -273.15000000000003, "one double further from zero than the nearest to -273.15"},
      {Formula::ToFahrenheit, -17.7777777777778, -3.9791087091956e-14,
       "cancellation: all-double would give -4.263256414560601e-14"},
      {Formula::ToFahrenheit, 9.98718408256842e307, 1.7976931348623157e308,
       "largest argument that converts gives the largest double"},
      {Formula::ToFahrenheit, -9.98718408256842e307, -1.7976931348623157e308,
       "the same, negative: 32 is absorbed either way"},
  };
  for (const auto& row : rows) {
    // A fresh unit for each row keeps control word or flag changes made by one conversion from
    // reaching the next.
    Fpu fpu;
    const double result = Apply(fpu, row.formula, row.argument);
    // Comparing bit patterns is stricter than comparing doubles: it tells neighbouring doubles
    // apart, and it separates -0 from +0, which == treats as equal.
    EXPECT_EQ(BitsOf(result), BitsOf(row.result)) << row.why << ": got " << result << " expected " << row.result;
    EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord) << row.why;
  }
}

TEST(Temperature, ZeroResultIsPositive) {
  Fpu fpu;
  // All bits clear is positive zero; negative zero would have the sign bit set and fail here.
  EXPECT_EQ(BitsOf(ToCelsius(fpu, 32)), 0u);
}

TEST(Temperature, FahrenheitOverflowRaisesAndResetsTheUnit) {
  // The next double above 9.98718408256842e307 is the first that overflows.
  const double arguments[] = {9.987184082568422e307, -9.987184082568422e307, 1e308, 1.7976931348623157e308};
  // Both signs are covered. For example, 1e308 times 1.8 is 1.8e308, beyond the largest double,
  // 1.7976931348623157e308.
  for (const double argument : arguments) {
    Fpu fpu;
    try {
      ToFahrenheit(fpu, argument);
      // Reached only if the conversion returns normally. The failure is not fatal, so the
      // remaining arguments still run.
      ADD_FAILURE() << "no overflow for " << argument;
    } catch (const EOverflow& error) {
      EXPECT_EQ(error.Message(), "Floating point overflow");
    }
    EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord);
    // A leftover flag would mean the overflow was still recorded in the unit after the exception
    // had reported it.
    EXPECT_EQ(fpu.Flags(), 0);
  }
}

}  // namespace
}  // namespace kalvit
