// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Number texts of every interesting shape for comparing the software
// conversion road with a reference: integers, fractions, exponents at the
// range edges, long digit strings, texts near the overflow bounds, printed
// doubles and subnormals, ties at the 16th digit, junk, everyday
// temperatures, random mixes, rare very long texts, and small mutations.
//
// Used by the x87 differential test (x86) and the known-answer corpus
// (every CPU): the same seed gives the same texts on every CPU and compiler.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "core/platform.h"

namespace kalvit::roadtexts {

// Deterministic: mt19937_64 output is fixed by the standard; the helpers below
// use plain modulo so no library distribution enters, and no expression draws
// twice (operand order would differ between compilers).
class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Next() { return rng_(); }
  // Uniform-ish in [0, n).
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
  bool Chance(std::size_t percent) { return Below(100) < percent; }
  bool PerMille(std::size_t perMille) { return Below(1000) < perMille; }

  // One text meant for `separator`; the shape is picked by weight.
  std::string Text(char separator) {
    separator_ = separator;
    std::string text = Shape();
    if (Chance(12)) text = Mutated(std::move(text));
    if (Chance(6)) text.insert(0, Below(3) + 1, ' ');
    if (Chance(6)) text.append(Below(3) + 1, ' ');
    return text;
  }

 private:
  std::string Shape() {
    const std::size_t pick = Below(1000);
    if (pick < 120) return Integer();
    if (pick < 300) return Fraction();
    if (pick < 420) return WithExponent(Below(2) ? Integer() : Fraction());
    if (pick < 500) return LongDigits();
    if (pick < 580) return NearOverflow();
    if (pick < 650) return PrintedDouble();
    if (pick < 700) return Subnormal();
    if (pick < 780) return TieAtSixteenth();
    if (pick < 830) {
      std::string sign = Sign();  // sequenced: each call draws from the generator
      return sign + Junk();
    }
    if (pick < 900) return TypicalTemperature();
    if (pick < 997) return Weighted();
    return Huge();
  }

  std::string Sign() {
    const std::size_t s = Below(10);
    return s < 6 ? "" : s < 9 ? "-" : "+";
  }

  std::string Digits(std::size_t count, bool leadingNonZero = false) {
    std::string d;
    for (std::size_t i = 0; i < count; ++i) {
      const char first = leadingNonZero && i == 0 ? '1' : '0';
      d += static_cast<char>(first + static_cast<char>(Below(static_cast<std::size_t>('9' - first) + 1)));
    }
    return d;
  }

  // Short and long digit strings, sometimes with leading zeros.
  std::string Integer() {
    std::string text = Sign();
    if (Chance(10)) text += std::string(Below(4) + 1, '0');
    text += Digits(Below(Chance(80) ? 5 : 19) + 1);
    return text;
  }

  // Fractions: "a.b", ".b", "a." and the separator alone.
  std::string Fraction() {
    std::string text = Sign();
    const std::size_t form = Below(20);
    if (form != 0) text += Digits(Below(8) + (form < 3 ? 0 : 1));
    text += separator_;
    if (form != 1) text += Digits(Below(form < 5 ? 20 : 10) + (form < 3 ? 0 : 1));
    return text;
  }

  // Exponents near the places where reading changes: 308/324 (double
  // range), 499/500 (the digit-taking stop), 4932/4933 (extended range),
  // 4999/5000, with signs and leading zeros.
  std::string WithExponent(std::string mantissa) {
    static const int kAnchors[] = {0,   1,   15,  16,  18,  19,  300,  307,  308,  309,  320,  323,  324,
                                   325, 340, 400, 499, 500, 501, 4930, 4931, 4932, 4933, 4950, 4999, 5000};
    std::string text = std::move(mantissa);
    text += Chance(50) ? 'e' : 'E';
    const std::size_t sign = Below(4);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    int exponent = Chance(40) ? static_cast<int>(Below(40))
                              : kAnchors[Below(std::size(kAnchors))] + static_cast<int>(Below(5)) - 2;
    if (exponent < 0) exponent = 0;
    if (Chance(10)) text += std::string(Below(4) + 1, '0');
    if (!Chance(3)) text += std::to_string(exponent);
    return text;
  }

  // 16 to 60 digits with the separator somewhere, sometimes an exponent.
  std::string LongDigits() {
    std::string digits = Digits(Below(45) + 16);
    if (Chance(30)) digits.insert(Below(digits.size() + 1), 1, separator_);
    std::string text = Sign() + digits;
    return Chance(25) ? WithExponent(text) : text;
  }

  // Around 9.98718408256842e307 (largest Celsius that converts) and
  // 1.797693134862316e308 (the double range), by edits of their digits.
  std::string NearOverflow() {
    static const char* const kAnchors[] = {
        "9.98718408256842e307",       "9.987184082568422e307",      "9.987184082568421e307",
        "1.797693134862316e308",      "1.7976931348623157e308",     "1.7976931348623158e308",
        "1.79769313486231580793e308", "1.79769313486231580794e308", "179769313486231580793728971e282",
        "0.998718408256842e308",      "998718408256842e305",        "1.797693134862315e308"};
    std::string text = kAnchors[Below(std::size(kAnchors))];
    const std::size_t edits = Below(3);
    for (std::size_t i = 0; i < edits; ++i) {
      const std::size_t e = text.find('e');
      const std::size_t at = Below(e);
      if (text[at] >= '0' && text[at] <= '9') text[at] = static_cast<char>('0' + Below(10));
    }
    if (Chance(30)) text.insert(text.find('e'), Digits(Below(6) + 1));
    for (char& c : text)
      if (c == '.') c = separator_;
    return Sign() + text;
  }

  // A random double (any exponent) printed with 1 to 20 significant digits.
  std::string PrintedDouble() {
    const double value = kalvit::platform::BitCast<double>(Next() & 0x7FEFFFFFFFFFFFFFu);
    return Printed(value, static_cast<int>(Below(20)) + 1);
  }

  std::string Subnormal() {
    const double value = kalvit::platform::BitCast<double>(Next() >> (12 + Below(52)));
    if (Chance(10)) {  // about half the smallest subnormal: narrows to 0 or to it
      std::string text = Sign() + "2" + separator_ + "4703282292062327";
      return text + Digits(Below(4)) + "e-324";
    }
    return Printed(value, static_cast<int>(Below(20)) + 1);
  }

  std::string Printed(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, Chance(50) ? "%.*e" : "%.*g", digits - 1, value);
    std::string text = Sign() + buffer;
    for (char& c : text)
      if (c == '.') c = separator_;
    return text;
  }

  // Sources whose result is exactly a 16-digit number ending in 5, a tie at
  // the 16th digit: Celsius 2.5j (j odd) gives 4.5j + 32, Fahrenheit
  // 32 + 4.5m gives 2.5m; also the tied values themselves.
  std::string TieAtSixteenth() {
    const std::uint64_t j = (Next() % 200'000'000'000'000u + 22'000'000'000'000u) | 1u;
    char buffer[64];
    const std::size_t form = Below(3);
    if (form == 0) {
      std::snprintf(buffer, sizeof buffer, "%llu%c5", static_cast<unsigned long long>(j * 5 / 2), separator_);
    } else if (form == 1) {
      const std::uint64_t f2 = 64 + 9 * j;  // 2f = 64 + 9m
      std::snprintf(buffer, sizeof buffer, "%llu%c5", static_cast<unsigned long long>(f2 / 2), separator_);
    } else {
      std::snprintf(buffer, sizeof buffer, "%llu%c5", static_cast<unsigned long long>(j % 1'000'000'000'000'000u),
                    separator_);
    }
    return Sign() + buffer;
  }

  // Text that mostly must be rejected: stray characters and forms.
  std::string Junk() {
    static const char* const kForms[] = {"-",   "+",    "1-2", "1.2.3", "--5",   "+-5", "- 5", "1 2",
                                         "abc", " ",    "e5",  "E5",    "0x10",  "..5", "5..", "5-",
                                         "\t5", "1e5x", "INF", "NAN",   "1e+-5", "1,5", "1.5", "\xEF\xBC\x95",
                                         ".e5", "-.",   "+.",  ".",     "1e",    "1e+", "1E-", "0.0000"};
    std::string text = kForms[Below(std::size(kForms))];
    if (separator_ == ',' && Chance(50)) {
      for (char& c : text)
        if (c == '.') c = ',';
    }
    return text;
  }

  // Everyday temperatures with up to 15 significant digits.
  std::string TypicalTemperature() {
    char buffer[64];
    const double value = static_cast<double>(static_cast<std::int64_t>(Next() % 2'000'000) - 600'000) / 1000.0;
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(Below(4)), value);
    std::string text = buffer;
    for (char& c : text)
      if (c == '.') c = separator_;
    return text;
  }

  // Random mix of the pieces a number text is made of.
  std::string Weighted() {
    static const char kPieces[] = "0123456789012345678901234567890123456789+-eE ,.";
    std::string text;
    const std::size_t length = Below(Chance(80) ? 12 : 40) + 1;
    for (std::size_t i = 0; i < length; ++i) text += kPieces[Below(sizeof kPieces - 1)];
    return text;
  }

  // Rare very long texts at the extended range: 4932/4933 digits, 5000
  // fraction digits, 6000 zeros and a 1.
  std::string Huge() {
    switch (Below(6)) {
      case 0:
        return std::string(4932, '9');
      case 1:
        return std::string(4933, '9');
      case 2:
        return "1" + std::string(4931 + Below(3), '0');
      case 3:
        return std::string("0") + separator_ + std::string(5000, '9');
      case 4:
        return std::string("0") + separator_ + std::string(6000, '0') + "1";
      default: {
        std::string text = Digits(Below(100) + 4900, true) + "e-";
        return text + std::to_string(Below(100) + 4900);
      }
    }
  }

  std::string Mutated(std::string text) {
    static const char kJunk[] = " \t+-.,eEx0a\xA0";
    const std::size_t at = text.empty() ? 0 : Below(text.size() + 1);
    switch (Below(5)) {
      case 0:
        text.insert(at, 1, kJunk[Below(sizeof kJunk - 1)]);
        break;
      case 1:
        if (!text.empty() && at < text.size()) text.erase(at, 1);
        break;
      case 2:
        text.insert(at, 1, separator_ == '.' ? ',' : '.');
        break;  // the wrong separator
      case 3:
        text.insert(at, 1, '\0');
        break;
      default:
        if (!text.empty() && at < text.size()) text.insert(at, 1, text[at]);
        break;
    }
    return text;
  }

  std::mt19937_64 rng_;
  char separator_ = '.';
};

}  // namespace kalvit::roadtexts
