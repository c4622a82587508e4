// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The software conversion road against the same steps run on the x87 unit:
// random texts of every interesting shape and every short text, both
// directions, "." and ","; identical target text, or identical error class
// and message. Reading and writing are also compared on their own. The x87
// road itself is first checked against the listed conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/errors.h"
#include "core/extended.h"
#include "core/number_text.h"
#include "tests/support/x87.h"  // KALVIT_HAVE_X87 on x86 and x86-64
#include "tests/support/x87_road_texts.h"
#ifdef KALVIT_HAVE_X87
#include "tests/support/x87_road.h"
#endif

namespace kalvit {
namespace {

#ifndef KALVIT_HAVE_X87

TEST(RoadDifferential, NeedsTheX87Unit) {
  GTEST_SKIP() << "no x87 unit on this CPU: the hardware comparison is skipped";
}

#else

// ---- the product's road as an outcome value ------------------------------

const char* ClassOf(const Exception& error) {
  if (dynamic_cast<const EConvertError*>(&error)) return "EConvertError";
  if (dynamic_cast<const EInvalidOp*>(&error)) return "EInvalidOp";
  if (dynamic_cast<const EZeroDivide*>(&error)) return "EZeroDivide";
  if (dynamic_cast<const EOverflow*>(&error)) return "EOverflow";
  if (dynamic_cast<const EUnderflow*>(&error)) return "EUnderflow";
  return "Exception";
}

struct Outcome {
  std::string errorClass;  // "" when converted or nothing happened
  bool converted = false;
  std::string text;  // target text or message
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome SoftwareRoad(Direction direction, std::string_view source, char separator) {
  Outcome outcome;
  try {
    auto target = ConvertText(direction, source, separator);
    if (target) {
      outcome.converted = true;
      outcome.text = *target;
    }
  } catch (const Exception& error) {
    outcome.errorClass = ClassOf(error);
    outcome.text = error.Message();
  }
  return outcome;
}

Outcome HardwareRoad(Direction direction, std::string_view source, char separator) {
  const hwref::RoadOutcome road = hwref::ConvertText(direction, source, separator);
  return Outcome{hwref::ClassName(road.error), road.converted, road.text};
}

// Printable form of a text for failure reports (long texts shortened).
std::string Shown(std::string_view text) {
  std::string shown;
  const std::size_t limit = 80;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  if (text.size() > limit) shown += "...(" + std::to_string(text.size()) + " bytes)";
  return shown;
}

std::string Describe(const Outcome& o) {
  if (!o.errorClass.empty()) return o.errorClass + " \"" + Shown(o.text) + "\"";
  return o.converted ? "\"" + Shown(o.text) + "\"" : "(nothing)";
}

// ---- the yardstick against the fixed rows --------------------------------

struct RoadRow {
  Direction direction;
  const char* source;
  const char* expected;  // target text, or the error's class name
};

constexpr Direction kCtoF = Direction::CelsiusToFahrenheit;
constexpr Direction kFtoC = Direction::FahrenheitToCelsius;

TEST(X87Reference, ReproducesTheListedConversions) {
  const RoadRow rows[] = {
      {kCtoF, "37", "98.6"},
      {kCtoF, "100", "212"},
      {kCtoF, "-40", "-40"},
      {kCtoF, "0", "32"},
      {kCtoF, "0.1", "32.18"},
      {kCtoF, "36.6", "97.88"},  // all-double evaluation would give 97.88000000000001
      {kCtoF, "-17.57", "0.374"},
      {kCtoF, "-273.15", "-459.67"},
      {kCtoF, ".5", "32.9"},
      {kCtoF, "5.", "41"},
      {kCtoF, ".", "32"},
      {kCtoF, "1e3", "1832"},
      {kCtoF, " 12 ", "53.6"},
      {kCtoF, "123456789012345", "222222220222253"},
      {kCtoF, "555555555555537", "999999999999999"},
      {kCtoF, "1e15", "1.80000000000003E15"},
      {kCtoF, "1234567890123456789", "2.22222220222222E18"},
      {kCtoF, "0.00001", "32.000018"},
      {kCtoF, "-17.7777777777778", "-3.9791087091956E-14"},     // cancellation
      {kCtoF, "9.98718408256842e307", "1.79769313486232E308"},  // largest that converts
      {kCtoF, "9.987184082568422e307", "EOverflow"},            // next double up
      {kCtoF, "1e308", "EOverflow"},
      {kFtoC, "1", "-17.2222222222222"},
      {kFtoC, "98.6", "37"},
      {kFtoC, "0", "-17.7777777777778"},
      {kFtoC, "212", "100"},
      {kFtoC, "-459.67", "-273.15"},
      {kFtoC, "32", "0"},
      {kFtoC, "100", "37.7777777777778"},
      {kFtoC, "90.4", "32.4444444444445"},  // 4,9,9 at digits 16..18 become 5,0,0
      {kFtoC, "14.28", "-9.84444444444445"},
      {kFtoC, "32.0001", "5.55555555573998E-5"},
      {kFtoC, "32.00018", "0.000100000000000162"},
      {kFtoC, "32.000000000000007", "3.94745964311167E-15"},
      {kFtoC, "1e20", "5.55555555555556E19"},
      {kFtoC, "-1e308", "-5.55555555555556E307"},
      {kFtoC, "1.7976931348623158e308", "9.98718408256842E307"},  // rounds to the largest double
      {kFtoC, "1.797693134862316e308", "EOverflow"},              // beyond the double range
      {kCtoF, "1e309", "EOverflow"},
      {kFtoC, "1e0500", "EOverflow"},
      {kCtoF, "1e-400", "32"},
      {kFtoC, "1e-4999", "-17.7777777777778"},
      {kCtoF, "0.0000", "32"},
      {kCtoF, "-0", "32"},
      {kFtoC, "-.", "-17.7777777777778"},
      {kCtoF, "+.", "32"},
      {kCtoF, "1e", "33.8"},
      {kCtoF, "1e+", "33.8"},
      {kFtoC, "1E-", "-17.2222222222222"},
      {kCtoF, "1e0005", "180032"},  // leading zeros in the exponent are free
      {kCtoF, "1e4933", "EConvertError"},
      {kCtoF, "1e4999", "EConvertError"},
      {kFtoC, "1e5000", "EConvertError"},  // a digit left unread
      {kFtoC, "1e-5000", "EConvertError"},
      {kCtoF, "1-2", "EConvertError"},
      {kCtoF, "- 5", "EConvertError"},
      {kCtoF, "1,5", "EConvertError"},  // a comma while the separator is "."
      {kCtoF, "\t5", "EConvertError"},
      {kCtoF, "e5", "EConvertError"},
      {kCtoF, "", ""},  // empty: nothing happens
  };
  for (const RoadRow& row : rows) {
    const hwref::RoadOutcome road = hwref::ConvertText(row.direction, row.source, '.');
    const std::string got = road.error != hwref::ErrorClass::kNone ? hwref::ClassName(road.error) : road.text;
    EXPECT_EQ(got, row.expected) << "source " << Shown(row.source);
  }
}

TEST(X87Reference, ReproducesTheListedLongTextsAndSeparators) {
  const std::string nines4932(4932, '9');
  const std::string nines4933(4933, '9');
  EXPECT_EQ(hwref::ConvertText(kCtoF, nines4932, '.').text, "Floating point overflow");
  const hwref::RoadOutcome rejected = hwref::ConvertText(kFtoC, nines4933, '.');
  EXPECT_EQ(rejected.error, hwref::ErrorClass::kConvertError);
  EXPECT_EQ(rejected.text, "'" + nines4933 + "' is not a valid floating point value");
  EXPECT_EQ(hwref::ConvertText(kCtoF, "0." + std::string(5000, '9'), '.').error, hwref::ErrorClass::kConvertError);
  EXPECT_EQ(hwref::ConvertText(kCtoF, "0." + std::string(6000, '0') + "1", '.').text, "32");
  EXPECT_EQ(hwref::ConvertText(kCtoF, "36,6", ',').text, "97,88");
  EXPECT_EQ(hwref::ConvertText(kCtoF, "36.6", ',').error, hwref::ErrorClass::kConvertError);
}

TEST(X87Reference, WritesTheListedNumbers) {
  struct Row {
    long double value;
    const char* text;
  };
  const Row rows[] = {
      {0.0L, "0"},
      {-0.0L, "0"},
      {100.0L, "100"},
      {0.5L, "0.5"},
      {-1234.5L, "-1234.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.0001, "0.0001"},  // last fixed form
      {0.00001, "1E-5"},   // first scientific form below
      {-2.5e-7, "-2.5E-7"},
      {999999999999999.0L, "999999999999999"},
      {999999999999999.5L, "1E15"},  // carry through all digits
      {1e15L, "1E15"},
      {123456789012344.5L, "123456789012345"},  // tie at the 16th digit goes up
      {123456789012345678.0, "1.23456789012346E17"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
  };
  for (const Row& row : rows) EXPECT_EQ(hwref::NumberToText(row.value, '.'), row.text);
}

TEST(X87Reference, PowerTableHoldsNearestValues) {
  // 10^27 is the last exact unit; 10^28 = 0x204FCE5E3E25026110000000 rounds
  // to 0x813F3978F8940984 x 2^30 (dropped bits 0x10000000 of 2^30: below half).
  EXPECT_EQ(hwref::BitsOf(hwref::Units(27)), (hwref::ExtendedBits{0xCECB8F27F4200F3Au, 16383 + 89}));
  EXPECT_EQ(hwref::BitsOf(hwref::Units(28)), (hwref::ExtendedBits{0x813F3978F8940984u, 16383 + 93}));
  EXPECT_EQ(hwref::BitsOf(hwref::Step512(9)), (hwref::ExtendedBits{0xAE3511626ED559F0u, 16383 + 15307}));
  EXPECT_EQ(hwref::Units(0), 1.0L);
  EXPECT_EQ(hwref::Units(19), 1e19L);
}

// The road's narrowing (one FST m64 under the default word, FNINIT after an
// unmasked exception) against the one-instruction access, on the edges of the
// double range and on random extended values.
TEST(X87Reference, NarrowingAgreesWithOneInstructionAccess) {
  std::vector<Extended> values = {
      {0xFFFFFFFFFFFFF7FFu, 16383 + 1023},  // just below 2^1024 - 2^970: the largest double
      {0xFFFFFFFFFFFFF800u, 16383 + 1023},  // 2^1024 - 2^970, the midpoint: overflows
      {0xFFFFFFFFFFFFF800u, 0x8000 | (16383 + 1023)},
      {0x8000000000000000u, 16383 + 1024},  // 2^1024
      {0x8000000000000000u, 16383 - 1075},  // half the smallest subnormal: ties to zero
      {0x8000000000000001u, 16383 - 1075},  // just above half: the smallest subnormal
      {0xC000000000000000u, 16383 - 1075},  // 1.5 x half
      {0xFFFFFFFFFFFFFFFFu, 16383 - 1023},  // rounds up to the smallest normal
      {0x8000000000000000u, 0x7FFF},        // infinity
      {0, 0},
  };
  std::mt19937_64 rng(0x6E6172726F77ull);
  for (int i = 0; i < 20000; ++i) {
    const auto exponent = static_cast<std::uint16_t>(16383 - 1100 + static_cast<int>(rng() % 2200));
    const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
    values.push_back({significand, static_cast<std::uint16_t>(exponent | (rng() & 0x8000))});
  }
  std::vector<hwref::DoubleOutcome> narrowed;
  const std::uint16_t saved = hwref::EnterDefaultUnit();  // the road's control word
  for (const Extended& v : values) narrowed.push_back(hwref::Narrow(hwref::FromBits({v.significand, v.signExponent})));
  hwref::LeaveDefaultUnit(saved);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Extended& v = values[i];
    const hwref::DoubleOutcome& road = narrowed[i];
    const x87::DoubleOutcome single = x87::ToDouble(v, kDefaultControlWord);
    const bool unmasked = (single.status & x87::kStatusErrorSummary) != 0;
    SCOPED_TRACE(::testing::Message() << std::hex << v.signExponent << ":" << v.significand);
    if (unmasked) {
      EXPECT_EQ(road.error, hwref::ErrorClass::kOverflow);
    } else {
      EXPECT_EQ(road.error, hwref::ErrorClass::kNone);
      EXPECT_EQ(std::memcmp(&road.value, &single.bits, sizeof road.value), 0);
    }
  }
}

// ---- the differential runs -----------------------------------------------

// Texts per run: KALVIT_ROAD_TEXTS, else `fallback` (the soak entry sets more).
std::size_t TextCount(std::size_t fallback) {
  const char* text = std::getenv("KALVIT_ROAD_TEXTS");
  return text != nullptr ? static_cast<std::size_t>(std::strtoull(text, nullptr, 10)) : fallback;
}

TEST(RoadDifferential, SoftwareRoadMatchesTheX87Unit) {
  const std::size_t kTexts = TextCount(1'000'000);
  roadtexts::TextGenerator generator(0x4B616C766974ull);  // fixed seed
  std::map<std::string, std::size_t> counts;
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < kTexts; ++i) {
    const char separator = (i % 2 == 0) ? '.' : ',';
    const std::string text = generator.Text(separator);
    for (const Direction direction : {kCtoF, kFtoC}) {
      const Outcome hardware = HardwareRoad(direction, text, separator);
      const Outcome software = SoftwareRoad(direction, text, separator);
      ++counts[hardware.errorClass.empty() ? (hardware.converted ? "converted" : "empty") : hardware.errorClass];
      if (software == hardware) continue;
      if (++mismatches <= 20) {
        ADD_FAILURE() << (direction == kCtoF ? "C->F" : "F->C") << " separator '" << separator << "' text \""
                      << Shown(text) << "\": software " << Describe(software) << ", x87 " << Describe(hardware);
      }
    }
  }
  std::printf("road differential: %zu texts, %zu roads", kTexts, 2 * kTexts);
  for (const auto& [kind, count] : counts) std::printf(", %s %zu", kind.c_str(), count);
  std::printf(", mismatches %zu\n", mismatches);
  EXPECT_EQ(mismatches, 0u);
}

TEST(RoadDifferential, NumberFromTextMatchesTheX87Unit) {
  const std::size_t kTexts = TextCount(400'000);
  roadtexts::TextGenerator generator(0x6E756D626572ull);  // fixed seed
  std::size_t accepted = 0;
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < kTexts; ++i) {
    const char separator = (i % 2 == 0) ? '.' : ',';
    const std::string text = generator.Text(separator);
    const hwref::ReadOutcome hardware = hwref::NumberFromText(text, separator);
    Fpu fpu;
    bool softAccepted = true;
    std::string softMessage;
    Extended value{};
    try {
      value = NumberFromText(fpu, text, separator);
    } catch (const EConvertError& error) {
      softAccepted = false;
      softMessage = error.Message();
    }
    const hwref::ExtendedBits hardBits = hwref::BitsOf(hardware.value);
    const bool same =
        softAccepted == hardware.accepted &&
        (softAccepted ? value.significand == hardBits.significand && value.signExponent == hardBits.signExponent
                      : softMessage == hardware.message);
    // The unit is left as it was found: default control word, no flag.
    const bool unitRestored = fpu.ControlWord() == kDefaultControlWord && fpu.Flags() == 0;
    if (hardware.accepted) ++accepted;
    if (same && unitRestored) continue;
    if (++mismatches <= 20) {
      char detail[160];
      std::snprintf(detail, sizeof detail, "software %s %04X:%016llX cw %04X flags %02X; x87 %s %04X:%016llX",
                    softAccepted ? "accepts" : "rejects", value.signExponent,
                    static_cast<unsigned long long>(value.significand), fpu.ControlWord(), fpu.Flags(),
                    hardware.accepted ? "accepts" : "rejects", hardBits.signExponent,
                    static_cast<unsigned long long>(hardBits.significand));
      ADD_FAILURE() << "separator '" << separator << "' text \"" << Shown(text) << "\": " << detail;
    }
  }
  std::printf("NumberFromText differential: %zu texts, %zu accepted, %zu rejected, mismatches %zu\n", kTexts, accepted,
              kTexts - accepted, mismatches);
  EXPECT_EQ(mismatches, 0u);
}

// Every text of up to five characters over the characters that matter to
// reading (digits, both separators, exponent letters, signs, blank, a junk
// letter, NUL), both directions, both separators.
TEST(RoadDifferential, EveryShortTextMatchesTheX87Unit) {
  static const char kAlphabet[] = {'0', '5', '9', '.', ',', 'e', 'E', '+', '-', ' ', 'x', '\0'};
  constexpr std::size_t kSize = sizeof kAlphabet;
  std::size_t texts = 0;
  std::size_t mismatches = 0;
  std::string text;
  for (std::size_t length = 1; length <= 5; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= kSize;
    for (std::size_t code = 0; code < combinations; ++code) {
      text.clear();
      for (std::size_t rest = code, i = 0; i < length; ++i, rest /= kSize) text += kAlphabet[rest % kSize];
      ++texts;
      for (const char separator : {'.', ','}) {
        for (const Direction direction : {kCtoF, kFtoC}) {
          const Outcome hardware = HardwareRoad(direction, text, separator);
          const Outcome software = SoftwareRoad(direction, text, separator);
          if (software == hardware) continue;
          if (++mismatches <= 20) {
            ADD_FAILURE() << (direction == kCtoF ? "C->F" : "F->C") << " separator '" << separator << "' text \""
                          << Shown(text) << "\": software " << Describe(software) << ", x87 " << Describe(hardware);
          }
        }
      }
    }
  }
  std::printf("short texts: %zu texts, %zu roads, mismatches %zu\n", texts, 4 * texts, mismatches);
  EXPECT_EQ(mismatches, 0u);
}

// Writing alone, on doubles of every exponent, on extended values of every
// exponent (normal, subnormal, infinity, NaN) and on ties at the 16th digit.
TEST(RoadDifferential, NumberToTextMatchesTheX87Unit) {
  const std::size_t kValues = TextCount(400'000) / 2;
  std::mt19937_64 rng(0x77726974696E67ull);  // fixed seed
  std::vector<Extended> values;
  values.reserve(kValues);
  for (std::size_t i = 0; i < kValues; ++i) {
    Extended v;
    switch (i % 4) {
      case 0: {  // a double of any exponent, subnormals included
        const std::uint64_t bits = rng();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        const hwref::ExtendedBits wide = hwref::BitsOf(static_cast<long double>(d));
        v = {wide.significand, wide.signExponent};
        break;
      }
      case 1: {  // an extended of any exponent, integer bit set
        const std::uint64_t r = rng();
        v = {rng() | (std::uint64_t{1} << 63), static_cast<std::uint16_t>(r % 0xFFFF)};
        if ((v.signExponent & 0x7FFF) == 0) v.significand >>= 1 + r % 63;  // subnormal
        v.signExponent = static_cast<std::uint16_t>(v.signExponent | (r & 0x10000 ? 0x8000 : 0));
        break;
      }
      case 2: {  // m + 0.5 (a tie at the 16th digit), m + 0.25 or m + 0.75
        const std::uint64_t m = 100'000'000'000'000u + rng() % 900'000'000'000'000u;
        const long double fraction = 0.25L * static_cast<long double>(1 + rng() % 3);
        const hwref::ExtendedBits bits = hwref::BitsOf(static_cast<long double>(m) + fraction);
        v = {bits.significand, bits.signExponent};
        break;
      }
      default: {  // infinities, NaNs, near the ends of the extended range
        const std::uint64_t r = rng();
        const std::uint16_t exponents[] = {0x7FFF, 0x7FFE, 0x0001, 0x0000};
        v = {rng() | (std::uint64_t{1} << 63), exponents[r % 4]};
        if (r & 4) v.significand = std::uint64_t{1} << 63;
        if (r & 8) v.signExponent = static_cast<std::uint16_t>(v.signExponent | 0x8000);
        break;
      }
    }
    values.push_back(v);
  }
  std::vector<std::string> hardware;
  hardware.reserve(values.size());
  const std::uint16_t saved = hwref::EnterDefaultUnit();  // writing runs under the default word
  for (std::size_t i = 0; i < values.size(); ++i) {
    const long double v = hwref::FromBits({values[i].significand, values[i].signExponent});
    hardware.push_back(hwref::NumberToText(v, i % 2 == 0 ? '.' : ','));
  }
  hwref::LeaveDefaultUnit(saved);
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    Fpu fpu;
    const std::string software = NumberToText(fpu, values[i], i % 2 == 0 ? '.' : ',');
    if (software == hardware[i]) continue;
    if (++mismatches <= 20) {
      char bits[40];
      std::snprintf(bits, sizeof bits, "%04X:%016llX", values[i].signExponent,
                    static_cast<unsigned long long>(values[i].significand));
      ADD_FAILURE() << bits << ": software \"" << software << "\", x87 \"" << hardware[i] << "\"";
    }
  }
  std::printf("NumberToText differential: %zu values, mismatches %zu\n", values.size(), mismatches);
  EXPECT_EQ(mismatches, 0u);
}

#endif  // KALVIT_HAVE_X87

}  // namespace
}  // namespace kalvit
