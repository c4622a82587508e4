// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Time per conversion of typical texts on three roads: the software model
// (ConvertTextInto), the same steps on the x87 unit, and the C library's strtod +
// snprintf("%.15G") of the same result (also with the formula in double);
// the stages of the first two roads; and the time to read long digit texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/errors.h"
#include "core/extended.h"
#include "core/number_text.h"
#include "core/temperature.h"
#ifdef KALVIT_BENCH_X87
#include "tests/support/x87_road.h"
#endif

namespace {

// The typical texts, all converted Celsius to Fahrenheit.
const char* const kTexts[] = {"37", "36.6", "-17.7777777777778", "1e15", "9.98718408256842e307"};

// Every road writes into one reused string, as the batch converter does, so
// that no road pays for a heap allocation of its longer results.
void SoftwareRoad(benchmark::State& state, const char* text) {
  const std::string_view source(text);
  std::string target;
  for (auto _ : state) {
    kalvit::ConvertTextInto(kalvit::Direction::CelsiusToFahrenheit, source, '.', target);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

#ifdef KALVIT_BENCH_X87
// The unit runs under the default control word throughout, as in the
// program; only reading switches words, as its steps say.
void HardwareRoad(benchmark::State& state, const char* text) {
  const std::uint16_t saved = kalvit::hwref::EnterDefaultUnit();
  for (auto _ : state) {
    kalvit::hwref::RoadOutcome target =
        kalvit::hwref::ConvertTextInDefaultUnit(kalvit::Direction::CelsiusToFahrenheit, text, '.');
    benchmark::DoNotOptimize(target);
  }
  kalvit::hwref::LeaveDefaultUnit(saved);
}
#endif

// The C library's road, writing the same double as the software road:
// strtod, then snprintf("%.15G") of the road's Fahrenheit result (taken from
// the software road before timing). The formula in double is left out on
// purpose: for 9.98718408256842e307 its 9 x C overflows to INF in double
// (the extended road does not), and printing "INF" is much cheaper than
// printing 309 digits' worth, so it would compare different work. The
// formula in double costs a few ns; StrtodDoubleFormula below keeps it.
double RoadFahrenheit(const char* text) {
  kalvit::Fpu fpu;
  return kalvit::ToFahrenheit(fpu, fpu.ToDouble(kalvit::NumberFromText(fpu, text, '.')));
}

void StrtodSnprintf(benchmark::State& state, const char* text) {
  const double fahrenheit = RoadFahrenheit(text);
  char buffer[64];
  std::string target;
  for (auto _ : state) {
    char* end = nullptr;
    double celsius = std::strtod(text, &end);
    benchmark::DoNotOptimize(celsius);
    const int length = std::snprintf(buffer, sizeof buffer, "%.15G", fahrenheit);
    target.assign(buffer, static_cast<std::size_t>(length));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

// strtod, the formula in double (C x 9 / 5 + 32) and snprintf: what a plain
// C program would do; gives "INF" for the last text.
void StrtodDoubleFormula(benchmark::State& state, const char* text) {
  char buffer[64];
  std::string target;
  for (auto _ : state) {
    char* end = nullptr;
    const double celsius = std::strtod(text, &end);
    const double fahrenheit = celsius * 9.0 / 5.0 + 32.0;
    const int length = std::snprintf(buffer, sizeof buffer, "%.15G", fahrenheit);
    target.assign(buffer, static_cast<std::size_t>(length));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

// The three stages of the road on their own, to show where the time goes:
// reading, narrowing + formula, writing.
void SoftwareStage(benchmark::State& state, const char* text, int stage) {
  kalvit::Fpu fpu;
  const kalvit::Extended read = kalvit::NumberFromText(fpu, text, '.');
  const double celsius = fpu.ToDouble(read);
  const kalvit::Extended result = fpu.FromDouble(kalvit::ToFahrenheit(fpu, celsius));
  for (auto _ : state) {
    if (stage == 0) {
      benchmark::DoNotOptimize(kalvit::NumberFromText(fpu, text, '.'));
    } else if (stage == 1) {
      benchmark::DoNotOptimize(kalvit::ToFahrenheit(fpu, fpu.ToDouble(read)));
    } else {
      std::string target = kalvit::NumberToText(fpu, result, '.');
      benchmark::DoNotOptimize(target);
    }
  }
}

#ifdef KALVIT_BENCH_X87
void HardwareStage(benchmark::State& state, const char* text, int stage) {
  const std::uint16_t saved = kalvit::hwref::EnterDefaultUnit();
  const long double read = kalvit::hwref::NumberFromText(text, '.').value;
  const long double result = kalvit::hwref::ToFahrenheit(kalvit::hwref::Narrow(read).value).value;
  for (auto _ : state) {
    if (stage == 0) {
      kalvit::hwref::ReadOutcome outcome = kalvit::hwref::NumberFromText(text, '.');
      benchmark::DoNotOptimize(outcome);
    } else if (stage == 1) {
      benchmark::DoNotOptimize(kalvit::hwref::ToFahrenheit(kalvit::hwref::Narrow(read).value));
    } else {
      std::string target = kalvit::hwref::NumberToText(result, '.');
      benchmark::DoNotOptimize(target);
    }
  }
  kalvit::hwref::LeaveDefaultUnit(saved);
}
#endif

// Reading a text of `bytes` digits: nines (the accumulator overflows: rejected,
// the message quoting all of it) or zeros ending in a 1 (read as 1).
void ReadDigits(benchmark::State& state, char digit) {
  std::string text(static_cast<std::size_t>(state.range(0)), digit);
  if (digit == '0') text.back() = '1';
  kalvit::Fpu fpu;
  for (auto _ : state) {
    try {
      kalvit::Extended value = kalvit::NumberFromText(fpu, text, '.');
      benchmark::DoNotOptimize(value);
    } catch (const kalvit::EConvertError& error) {
      benchmark::DoNotOptimize(error.Message().size());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// A million digits accumulated on the unit as reading does it digit by digit
// (A := A x 10 + digit): two million Mul/Add with normal operands. The goal
// is well under 0.1 s; the test suite only guards against a hang.
void MulAddAccumulation(benchmark::State& state) {
  kalvit::Fpu fpu;
  fpu.SetControlWord(kalvit::kReadingControlWord);  // everything masked, as reading runs
  const kalvit::Extended ten = fpu.FromInt64(10);
  kalvit::Extended digits[10];
  for (int d = 0; d < 10; ++d) digits[d] = fpu.FromInt64(d);
  for (auto _ : state) {
    kalvit::Extended a = fpu.FromInt64(0);
    for (int i = 0; i < 1000000; ++i) {
      if (i % 4000 == 0) a = fpu.FromInt64(0);  // stay finite: the normal-operand path
      a = fpu.Add(fpu.Mul(a, ten), digits[(i * 7 + 3) % 10]);
    }
    benchmark::DoNotOptimize(a);
  }
}

void RegisterAll() {
  for (const char* text : kTexts) {
    benchmark::RegisterBenchmark((std::string("road/software/") + text).c_str(), SoftwareRoad, text);
#ifdef KALVIT_BENCH_X87
    benchmark::RegisterBenchmark((std::string("road/x87/") + text).c_str(), HardwareRoad, text);
#endif
    benchmark::RegisterBenchmark((std::string("road/strtod+snprintf/") + text).c_str(), StrtodSnprintf, text);
    benchmark::RegisterBenchmark((std::string("road/strtod+double-formula+snprintf/") + text).c_str(),
                                 StrtodDoubleFormula, text);
  }
  static const char* const kStages[] = {"read", "formula", "write"};
  for (const char* text : kTexts) {
    for (int stage = 0; stage < 3; ++stage) {
      const std::string suffix = std::string(kStages[stage]) + "/" + text;
      benchmark::RegisterBenchmark(("stage/software/" + suffix).c_str(), SoftwareStage, text, stage);
#ifdef KALVIT_BENCH_X87
      benchmark::RegisterBenchmark(("stage/x87/" + suffix).c_str(), HardwareStage, text, stage);
#endif
    }
  }
  benchmark::RegisterBenchmark("extended/mul-add/million-digits", MulAddAccumulation)->Unit(benchmark::kMillisecond);
  for (const std::int64_t bytes : {std::int64_t{1} << 20, std::int64_t{10} << 20}) {
    benchmark::RegisterBenchmark("read/nines", ReadDigits, '9')->Arg(bytes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read/zeros", ReadDigits, '0')->Arg(bytes)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
