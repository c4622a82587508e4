// Placeholder until the number text rules land.
#include "core/number_text.h"

namespace kalvit {

Extended ScaleByPowerOfTen(Fpu&, Extended a, int) { return a; }
DecimalForm DecimalFormOf(Fpu&, Extended, int) { return {}; }
Extended NumberFromText(Fpu&, std::string_view, char) { return {}; }
std::string NumberToText(Fpu&, Extended, char) { return "0"; }

}  // namespace kalvit
