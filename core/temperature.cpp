// The formulas run step by step in extended precision, each operation rounded
// to 64 bits, in the order written; only the final narrowing rounds to double.
#include "core/temperature.h"

namespace kalvit {
namespace {

Extended Whole(Fpu& fpu, int v) { return fpu.FromInt64(v); }

}  // namespace

double ToFahrenheit(Fpu& fpu, double celsius) {
  Extended t = fpu.FromDouble(celsius);
  t = fpu.Mul(t, Whole(fpu, 9));
  t = fpu.Div(t, Whole(fpu, 5));
  t = fpu.Add(t, Whole(fpu, 32));
  return fpu.ToDouble(t);
}

double ToCelsius(Fpu& fpu, double fahrenheit) {
  Extended t = fpu.FromDouble(fahrenheit);
  t = fpu.Sub(t, Whole(fpu, 32));
  t = fpu.Mul(t, Whole(fpu, 5));
  t = fpu.Div(t, Whole(fpu, 9));
  return fpu.ToDouble(t);
}

}  // namespace kalvit
