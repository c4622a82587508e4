// Placeholder until the formulas land.
#include "core/temperature.h"

namespace kalvit {

double ToFahrenheit(Fpu&, double celsius) { return celsius * 9 / 5 + 32; }
double ToCelsius(Fpu&, double fahrenheit) { return (fahrenheit - 32) * 5 / 9; }

}  // namespace kalvit
