// Placeholder until the command-line converter lands.
#include <cstdio>
#include <optional>
#include <string>

#include "core/conversion.h"

int main(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    auto out = kalvit::ConvertText(kalvit::Direction::CelsiusToFahrenheit, argv[i], '.');
    std::puts(out ? out->c_str() : "");
  }
  return 0;
}
