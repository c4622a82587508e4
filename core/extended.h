// Software model of the x87 80-bit extended format and of the unit's control
// word and sticky exception flags.
//
// Every digit this program shows depends on how each step rounds, so the
// arithmetic is done here in integers, the same on every CPU and compiler:
// no long double, no host floating-point environment.
#pragma once

#include <cstdint>

namespace kalvit {

// An extended value as its bit pattern: sign bit 15 and biased exponent
// (bias 16383) bits 0..14 of `signExponent`, 64-bit significand with an
// explicit integer bit (bit 63).
struct Extended {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;

  static constexpr Extended FromBits(std::uint16_t signExp, std::uint64_t sig) {
    return Extended{sig, signExp};
  }
  constexpr bool IsNegative() const { return (signExponent & 0x8000u) != 0; }
  constexpr int BiasedExponent() const { return signExponent & 0x7FFF; }

  friend constexpr bool operator==(const Extended&, const Extended&) = default;
};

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

// 64-bit precision, round to nearest; invalid, zero-divide and overflow raise.
inline constexpr std::uint16_t kDefaultControlWord = 0x1332;
// Everything masked: number reading inspects the flags instead.
inline constexpr std::uint16_t kReadingControlWord = 0x133F;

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

  Extended Add(Extended a, Extended b);
  Extended Sub(Extended a, Extended b);
  Extended Mul(Extended a, Extended b);
  Extended Div(Extended a, Extended b);
  // Round to an integral value under the rounding control (FRNDINT).
  Extended RoundToInteger(Extended a);

  Extended FromInt64(std::int64_t v);  // exact (FILD)
  Extended FromDouble(double v);       // exact widening (FLD m64)
  // Narrowing to a double under the control word (FST m64).
  double ToDouble(Extended a);
  // Round to a 64-bit integer under the rounding control (FISTP m64);
  // out of range or NaN gives the integer indefinite 0x8000000000000000.
  std::int64_t ToInt64(Extended a);
  // -1, 0, +1 for less, equal, greater; 2 for unordered (FCOM semantics for flags).
  int Compare(Extended a, Extended b);

 private:
  // ORs `raised` into the sticky flags; throws for any unmasked one.
  void Signal(std::uint8_t raised);

  std::uint16_t controlWord_ = kDefaultControlWord;
  std::uint8_t flags_ = 0;
};

// Sign operations are exact and raise nothing (FCHS, FABS).
constexpr Extended Negate(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent ^ 0x8000u)};
}
constexpr Extended Abs(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent & 0x7FFFu)};
}

}  // namespace kalvit
