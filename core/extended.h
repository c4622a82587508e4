// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Software model of the x87 80-bit extended format and of the unit's control
// word and sticky exception flags.
//
// Every digit this program shows depends on how each step rounds, so the
// arithmetic is done here in integers, the same on every CPU and compiler:
// no long double, no host floating-point environment.
//
// This header is the interface: the value type, the flags, the control word
// and the unit's operations with their contracts. How the operations work
// is in core/extended_detail.h (the pieces and the inline common cases) and
// core/extended.cpp (every other case).
#pragma once

#include <bit>
#include <cstdint>

namespace kalvit {

// Exponent field of the extended format: bias, all-ones (infinity and NaN)
// and the sign bit above it in `signExponent`; the significand's explicit
// integer bit.
inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint64_t kIntegerBit = 1ull << 63;

// An extended value as its bit pattern: sign bit 15 and biased exponent
// (bias kExtendedBias) bits 0..14 of `signExponent`, 64-bit significand with
// an explicit integer bit (bit 63).
struct Extended {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;

  static constexpr Extended FromBits(std::uint16_t signExp, std::uint64_t sig) { return Extended{sig, signExp}; }
  constexpr bool IsNegative() const { return (signExponent & kSignBit) != 0; }
  constexpr int BiasedExponent() const { return signExponent & kExponentMask; }

  friend constexpr bool operator==(const Extended&, const Extended&) = default;
};

// The exact extended value of an unsigned integer: every 64-bit integer
// fits the significand, so nothing is rounded (what FILD loads).
//   ExactInteger(0) -> +0;  ExactInteger(10) -> 0x4002:A000000000000000
constexpr Extended ExactInteger(std::uint64_t v) {
  if (v == 0) return Extended{};
  const int shift = std::countl_zero(v);
  return Extended::FromBits(static_cast<std::uint16_t>(kExtendedBias + 63 - shift), v << shift);
}

// Sticky exception flags, laid out as in the x87 status word (bits 0..5);
// the same bits in the control word are the masks.
enum FpuFlag : std::uint8_t {
  kFlagInvalid = 0x01,
  kFlagDenormal = 0x02,
  kFlagZeroDivide = 0x04,
  kFlagOverflow = 0x08,
  kFlagUnderflow = 0x10,
  kFlagInexact = 0x20,
};
inline constexpr std::uint8_t kAllFlags = 0x3F;

// The control word's fields besides the masks (bits 0..5).
namespace control {

// Rounding control, bits 10..11.
enum Rounding : unsigned { kNearest = 0, kDown = 1, kUp = 2, kTowardZero = 3 };
constexpr unsigned RoundingOf(std::uint16_t controlWord) { return (controlWord >> 10) & 3u; }

// Significand bits kept by add, sub, mul and div: precision control, bits
// 8..9 (0: 24, 2: 53, 3: 64; the reserved 1 behaves as 64).
constexpr int PrecisionOf(std::uint16_t controlWord) {
  const unsigned field = (controlWord >> 8) & 3u;
  return field == 0 ? 24 : field == 2 ? 53 : 64;
}

// 64-bit precision and rounding to nearest: the common case, taken inline.
// (One comparison: rounding field kNearest, precision field 3.)
constexpr bool IsNearestFull(std::uint16_t controlWord) { return (controlWord & 0x0F00u) == 0x0300u; }

}  // namespace control

// 64-bit precision, round to nearest; invalid, zero-divide and overflow raise.
inline constexpr std::uint16_t kDefaultControlWord = 0x1332;
// Everything masked: number reading inspects the flags instead.
inline constexpr std::uint16_t kReadingControlWord = 0x133F;

namespace detail {
struct Outcome;
}  // namespace detail

// The floating-point unit: control word, sticky flags and the operations.
// Each operation rounds once, under the control word in force, and ORs the
// exceptions it meets into the flags. An exception whose mask bit is clear
// delivers no result: the unit is reinitialised (flags cleared, default
// control word) and the matching error is thrown (EInvalidOp, EZeroDivide,
// EOverflow, EUnderflow from core/errors.h).
class Fpu {
 public:
  Fpu() = default;

  std::uint16_t ControlWord() const { return controlWord_; }
  void SetControlWord(std::uint16_t word) { controlWord_ = word; }
  std::uint8_t Flags() const { return flags_; }
  void ClearFlags() { flags_ = 0; }
  // FNINIT followed by loading the default control word.
  void Reinitialise() {
    flags_ = 0;
    controlWord_ = kDefaultControlWord;
  }

  // a + b, a - b, a x b, a / b, rounded to the precision control's
  // significand bits (FADD, FSUB, FMUL, FDIV).
  //   1 + 2^-64 -> 1 (a tie, the even neighbour); 1 / 3 -> 0xAAAA...AAAB x 2^-65
  inline Extended Add(Extended a, Extended b);
  inline Extended Sub(Extended a, Extended b);
  inline Extended Mul(Extended a, Extended b);
  inline Extended Div(Extended a, Extended b);
  // Round to an integral value under the rounding control (FRNDINT).
  inline Extended RoundToInteger(Extended a);

  Extended FromInt64(std::int64_t v);    // exact (FILD): -1 -> 0xBFFF:8000000000000000
  inline Extended FromDouble(double v);  // exact widening (FLD m64)
  // Narrowing to a double under the control word (FST m64).
  //   1 + 2^-53 -> 1 (a tie, even);  2^1024 -> EOverflow under the default word
  inline double ToDouble(Extended a);
  // Round to a 64-bit integer under the rounding control (FISTP m64);
  // out of range or NaN gives the integer indefinite 0x8000000000000000.
  //   2.5 -> 2 (to nearest);  -2^63 -> INT64_MIN;  2^63 -> the indefinite, IE
  std::int64_t ToInt64(Extended a);
  // -1, 0, +1 for less, equal, greater; 2 for unordered (FCOM semantics for
  // flags: any NaN raises IE).  -0 vs +0 -> 0;  1 vs NaN -> 2
  int Compare(Extended a, Extended b);

 private:
  // ORs `raised` into the sticky flags; throws for any unmasked one.
  void Signal(std::uint8_t raised) {
    flags_ = static_cast<std::uint8_t>(flags_ | raised);
    const unsigned unmasked = raised & ~controlWord_ & kAllFlags;
    if (unmasked != 0) [[unlikely]]
      ThrowUnmasked(unmasked);
  }
  // Reinitialises the unit and throws the error of the highest-priority
  // unmasked exception.
  [[noreturn]] void ThrowUnmasked(unsigned unmasked);
  // Signals an out-of-line operation's flags and returns its value.
  inline Extended Deliver(const detail::Outcome& outcome);

  // The shape of Add, Sub, Mul and Div: the common case (two normal
  // operands, 64 bits, to nearest, a normal result) inline by `Normal`,
  // every other case by `General`.
  template <auto Normal, Extended (Fpu::*General)(Extended, Extended)>
  Extended Arithmetic(Extended a, Extended b);

  // Every case of the operations, out of line.
  Extended AddGeneral(Extended a, Extended b);
  Extended SubGeneral(Extended a, Extended b);
  Extended MulGeneral(Extended a, Extended b);
  Extended DivGeneral(Extended a, Extended b);
  double ToDoubleGeneral(Extended a);
  Extended RoundToIntegerGeneral(Extended a);
  Extended FromDoubleGeneral(double v);

  std::uint16_t controlWord_ = kDefaultControlWord;
  std::uint8_t flags_ = 0;
};

// Sign operations are exact and raise nothing (FCHS, FABS).
constexpr Extended Negate(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent ^ kSignBit)};
}
constexpr Extended Abs(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent & kExponentMask)};
}

}  // namespace kalvit

// The inline common cases of Add, Sub, Mul, Div, RoundToInteger, FromDouble
// and ToDouble.
#include "core/extended_detail.h"  // IWYU pragma: export
