// Placeholder until the software model lands.
#include "core/extended.h"

#include "core/errors.h"

namespace kalvit {

Extended Fpu::Add(Extended a, Extended) { return a; }
Extended Fpu::Sub(Extended a, Extended) { return a; }
Extended Fpu::Mul(Extended a, Extended) { return a; }
Extended Fpu::Div(Extended a, Extended) { return a; }
Extended Fpu::RoundToInteger(Extended a) { return a; }
Extended Fpu::FromInt64(std::int64_t) { return {}; }
Extended Fpu::FromDouble(double) { return {}; }
double Fpu::ToDouble(Extended) { return 0.0; }
std::int64_t Fpu::ToInt64(Extended) { return 0; }
int Fpu::Compare(Extended, Extended) { return 0; }
void Fpu::Signal(std::uint8_t raised) { flags_ = static_cast<std::uint8_t>(flags_ | raised); }

}  // namespace kalvit
